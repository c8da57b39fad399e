#pragma once

#include <filesystem>
#include <ostream>

#include "WriteTiming.h"

// The firmware the simulated STK500 runs: which of avrdude's protocols it speaks.
enum class Stk500Firmware { V1, V2 };

// `avrsim serve-stk500 PATH`: a simulated STK500 programmer on a pseudo-terminal that PATH
// links to, over the simulated controller in `deviceDirectory`, until SIGTERM or SIGINT. Writes
// and the line's bytes take the time `timing` gives them.
// Prints one line on `out` once the port can be opened. Returns avrsim's exit code: 0 when
// stopped, 1 when the port cannot be set up or the device could not be saved.
int ServeStk500(const std::filesystem::path& link, const std::filesystem::path& deviceDirectory,
                Stk500Firmware firmware, const WriteTiming& timing, std::ostream& out,
                std::ostream& err);
