#pragma once

#include <string>
#include <vector>

// Program files for trying the loader out on the simulated controller.
struct SampleProgram {
    std::string fileName;
    std::string hexText;
};

std::vector<SampleProgram> MakeSamplePrograms();
