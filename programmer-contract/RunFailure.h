#pragma once

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "hexfile/IntelHexReader.h"

// A run that must end early with an exit code; its message is for the person watching.
struct RunFailure {
    int code;
    std::string message;
};

// The image a write is given, checked whole for a memory of `size` bytes before anything
// touches the controller; RunFailure with the file code, naming the file and the line at fault.
HexImage ReadImage(const std::string& path, std::size_t size, std::string_view memory);

// The exit code of a run: what `run` returns, 70 for a command line that cannot be parsed, or
// the code of a RunFailure. A failure is told on `err` as "error: " and its message.
int ReportFailures(std::ostream& err, const std::function<int()>& run);
