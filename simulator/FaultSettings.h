#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

constexpr long kMaxDelayMs = 3600L * 1000;

// The faults and the delay that `avrsim` arms for the following programmer runs.
struct FaultSettings {
    enum class Kind { None, Connect, Chip, Exit };

    Kind kind = Kind::None;
    int exitCode = 0;  // Kind::Exit: the code of a failing run
    long runs = 0;     // Kind::Exit: how many runs still fail
    long skip = 0;     // Kind::Exit: how many runs behave normally first
    long delayMs = 0;

    bool operator==(const FaultSettings&) const = default;
};

class FaultSettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Two lines of text, "fault none|connect|chip|exit N runs K skip S" and "delay MS".
std::string FormatFaultSettings(const FaultSettings& settings);
// Values avrsim never writes (an exit code outside 1 to 255, runs below 1, skip below 0, a
// delay outside 0 to kMaxDelayMs) are damage: FaultSettingsError.
FaultSettings ParseFaultSettings(std::string_view text);
