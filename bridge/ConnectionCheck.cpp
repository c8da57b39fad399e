/*
 * Runs an avrdude connection check under the programmer's lock and turns its outcome into one
 * finding. CheckConnection runs CheckCommand through RunChild. JudgeCheck tries the reported
 * signature first and falls back to MapAvrdudeFailure. FormatCheckResult and ParseCheckResult
 * write and read the result as one tab-separated line.
 */
#include "ConnectionCheck.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <optional>

#include "BridgeLock.h"
#include "ChildProcess.h"
#include "programmer-contract/ExitCodes.h"
#include "FailureMapping.h"
#include "programmer-contract/PartData.h"
#include "programmer-contract/RunFailure.h"

namespace {

// Indexed by CheckFinding's numeric value, so the order must match the enum's.
constexpr std::array<std::string_view, 8> kKeywords = {
    "part", "other", "no-controller", "no-programmer", "no-access", "no-avrdude", "busy", "failed"};

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// "device signature = 0x1e9702" as "1E 97 02"; empty when the report holds none.
std::string ReportedSignature(std::string_view report) {
    const std::string lower = Lower(report);
    constexpr std::string_view kLabel = "device signature = 0x";
    // rfind takes the last signature line when the report holds several.
    const std::size_t at = lower.rfind(kLabel);
    if (at == std::string::npos) return {};
    // Six hex digits must follow, or the result is empty: "0x00ff1a" gives digits "00ff1a", a
    // space before indexes 2 and 4, and so "00 FF 1A".
    const std::string_view digits = std::string_view(lower).substr(at + kLabel.size(), 6);
    if (digits.size() != 6) return {};
    std::string signature;
    for (std::size_t i = 0; i < 6; ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(digits[i]))) return {};
        if (i > 0 && i % 2 == 0) signature += ' ';
        signature += char(std::toupper(static_cast<unsigned char>(digits[i])));
    }
    return signature;
}

std::string PartSignature() {
    char text[9];
    std::snprintf(text, sizeof text, "%02X %02X %02X", kMega128.signature[0], kMega128.signature[1],
                  kMega128.signature[2]);
    return text;
}

// A device avrdude may not open: the operating system's words for it.
bool RefusedAccess(std::string_view report) {
    const std::string lower = Lower(report);
    for (std::string_view words : {"permission denied", "access denied", "operation not permitted"})
        if (lower.find(words) != std::string::npos) return true;
    return false;
}

}  // namespace

std::vector<std::string> CheckCommand(const AvrdudeTarget& target) {
    std::vector<std::string> command = AvrdudeBase(target);
    command.push_back("-n");
    return command;
}

CheckResult JudgeCheck(int exitCode, std::string_view report, const AvrdudeTarget& target) {
    const std::string signature = ReportedSignature(report);
    // All zeros or all ones counts as no answer, not as a chip.
    const bool blank = signature == "00 00 00" || signature == "FF FF FF";
    // A readable signature decides even on a non-zero exit. An exit of 0 with no signature, or
    // with a blank one, falls through to the report.
    if (exitCode == 0 || (!signature.empty() && !blank)) {
        if (signature == PartSignature()) return {CheckFinding::PartFound, signature, ""};
        if (!signature.empty() && !blank) return {CheckFinding::OtherChip, signature, ""};
    }
    // Port and programmer are given as echoed text, so their names inside a line cannot match a
    // rule.
    const MappedFailure failure =
        MapAvrdudeFailure(report, "avrdude", {target.port, target.programmer});
    // Checked first, so a permission message wins over whatever rule the same report matched.
    if (RefusedAccess(report)) return {CheckFinding::NoAccess, "", failure.evidence};
    if (failure.controllerSilent) return {CheckFinding::NoController, signature, failure.evidence};
    // kNoConnection with empty evidence is the fallback for an unrecognised report, so it goes on
    // to Failed with its meaning.
    if (failure.code == kNoConnection && !failure.evidence.empty())
        return {CheckFinding::NoProgrammer, "", failure.evidence};
    return {CheckFinding::Failed, "",
            failure.evidence.empty() ? failure.meaning : failure.evidence};
}

CheckResult CheckConnection(const AvrdudeTarget& target, std::chrono::milliseconds stall) {
    try {
        // The lock lives until the try block ends, over the whole avrdude run. A RunFailure from
        // the block is reported as Busy.
        const BridgeLock lock(target);
        const ChildResult run = RunChild(CheckCommand(target), {}, stall);
        if (!run.started) return {CheckFinding::NoAvrdude, "", run.startError};
        if (run.stalled) return {CheckFinding::NoProgrammer, "", "avrdude stopped answering"};
        return JudgeCheck(run.exitCode, run.err, target);
    } catch (const RunFailure& failure) {
        return {CheckFinding::Busy, "", failure.message};
    }
}

std::string FormatCheckResult(const CheckResult& result) {
    std::string line(kKeywords[std::size_t(result.finding)]);
    if (!result.signature.empty()) line += " " + result.signature;
    line += '\t';
    // Line breaks and tabs become spaces, so the result stays one line and the tab stays its only
    // separator.
    for (char c : result.evidence) line += (c == '\n' || c == '\r' || c == '\t') ? ' ' : c;
    return line;
}

std::optional<CheckResult> ParseCheckResult(std::string_view line) {
    // The keyword ends at the first space before the first tab; the rest of that head is the
    // signature.
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) return std::nullopt;
    const std::string_view head = line.substr(0, tab);
    const std::size_t space = head.find(' ');
    const std::string_view keyword = head.substr(0, space);
    for (std::size_t i = 0; i < kKeywords.size(); ++i) {
        if (kKeywords[i] != keyword) continue;
        CheckResult result{CheckFinding(i), "", std::string(line.substr(tab + 1))};
        if (space != std::string_view::npos) result.signature = head.substr(space + 1);
        return result;
    }
    return std::nullopt;
}
