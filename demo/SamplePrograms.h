#pragma once

#include <string>
#include <vector>

// Program files for trying the loader out: idle programs with real descriptors, harmless on
// the simulated controller and on a real one.
struct SampleProgram {
    std::string fileName;
    std::string hexText;
};

std::vector<SampleProgram> MakeSamplePrograms();
