#pragma once

#include <ostream>
#include <string>
#include <vector>

// One run of the stand-in programmer on the simulated controller in
// DeviceStore::DefaultDirectory(). The fuse listing goes to `out`, everything meant for a
// person to `err`. Returns the exit code.
int RunProgrammer(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
