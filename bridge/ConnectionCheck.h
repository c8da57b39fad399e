#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "AvrdudeCommand.h"

// What one avrdude call that only connects found: the programmer dialog's "check".
enum class CheckFinding {
    PartFound,     // the controller answered with the ATmega128's signature
    OtherChip,     // a valid signature of another chip
    NoController,  // the programmer answered, the controller did not
    NoProgrammer,  // no programmer on that port, or it does not answer
    NoAccess,      // the device is there but this user may not open it
    NoAvrdude,     // avrdude is not installed
    Busy,          // another run holds the programmer
    Failed,        // anything else avrdude reported
};

struct CheckResult {
    CheckFinding finding;
    std::string signature;  // "1E 97 02" when a signature was read
    std::string evidence;   // avrdude's line, or the reason, behind the finding
};

// The call: avrdude's base command (connect, check the signature) with -n, so that nothing is
// written whatever avrdude's defaults are.
std::vector<std::string> CheckCommand(const AvrdudeTarget& target);

// Decides from a finished call's exit code and report (standard error).
CheckResult JudgeCheck(int exitCode, std::string_view report, const AvrdudeTarget& target);

// Takes the programmer's lock and makes the call; avrdude is ended when it prints nothing for
// `stall`.
CheckResult CheckConnection(const AvrdudeTarget& target, std::chrono::milliseconds stall);

// One line a result: a keyword, the signature when there is one, then "\t" and the evidence.
std::string FormatCheckResult(const CheckResult& result);
// nullopt for a line FormatCheckResult did not write.
std::optional<CheckResult> ParseCheckResult(std::string_view line);
