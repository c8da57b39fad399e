#pragma once

#include <ostream>
#include <string>
#include <vector>

// The companion command that inspects and prepares the simulated controller and arms
// faults for the following programmer runs. Returns the exit code: 0 done, 1 failed,
// 2 bad usage.
int RunAvrsim(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
