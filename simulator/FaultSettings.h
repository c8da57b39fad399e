#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

constexpr long kMaxDelayMs = 3600L * 1000;
constexpr long kMaxClockHz = 32L * 1000 * 1000;

// The faults and the delay that `avrsim` arms for the following programmer runs.
struct FaultSettings {
    enum class Kind { None, Connect, Chip, Exit };

    Kind kind = Kind::None;
    int exitCode = 0;  // Kind::Exit: the code of a failing run
    long runs = 0;     // Kind::Exit: how many runs still fail
    long skip = 0;     // Kind::Exit: how many runs behave normally first
    long delayMs = 0;
    // The board the controller sits on: its crystal, and an external clock or RC (0: none).
    long crystalHz = 16L * 1000 * 1000;
    long externalClockHz = 0;

    bool operator==(const FaultSettings&) const = default;
};

class FaultSettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Lines of text, "fault none|connect|chip|exit N runs K skip S", "delay MS" and
// "clock crystal HZ external HZ" (a file without the last has the board's defaults).
std::string FormatFaultSettings(const FaultSettings& settings);
// Values avrsim never writes (an exit code outside 1 to 255, runs below 1, skip below 0, a
// delay outside 0 to kMaxDelayMs, a crystal outside 1 to kMaxClockHz, an external clock
// outside 0 to kMaxClockHz) are damage: FaultSettingsError.
FaultSettings ParseFaultSettings(std::string_view text);
