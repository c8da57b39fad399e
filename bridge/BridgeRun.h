#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// One run of the bridge: the stand-in programmer's command line (`args`, after the program
// name), carried out with avrdude as configured by avreal.conf beside `argv0`. The fuse
// listing goes to `out`, everything meant for a person to `err`. Returns the exit code.
int RunBridge(std::string_view argv0, const std::vector<std::string>& args, std::ostream& out,
              std::ostream& err);
