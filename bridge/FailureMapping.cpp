#include "FailureMapping.h"

#include <array>

#include "programmer-contract/ExitCodes.h"

namespace {

struct Rule {
    int code;
    const char* meaning;
    std::array<std::string_view, 12> texts;  // any of them, as avrdude prints them
    bool controllerSilent = false;
};

// In order of precedence: a report may carry lines of several kinds (a verification that
// failed because the programmer stopped answering).
constexpr Rule kRules[] = {
    {kBadCommand,
     "avrdude refuses the configuration",
     {"cannot find programmer id", "invalid baud rate", "cannot find part",
      "cannot open config file", "Usage: "}},
    {kFileFailed,
     "an image file cannot be read or written",
     {"is not readable", "is not writeable", "read from file", "write to file",
      "invalid record at line", "checksum mismatch at line", "out of range at line"}},
    {kNoConnection,
     "no connection to the programmer",
     {"cannot open port", "unable to open programmer", "not responding", "not in sync",
      "cannot find USB device", "did not find any", "timeout"}},
    {kNoConnection,
     "the controller does not answer",
     {"target does not answer", "target doesn't answer", "initialization failed",
      "Target not detected", "unable to read signature", "Invalid device signature"},
     true},
    {kChipUnknown,
     "chip not recognised",
     {"expected signature for", "differs in signature", "signature does not match"}},
    {kVerifyFailed, "verification failed", {"verification mismatch", "verification error"}},
};

// avrdude's own diagnostic lines begin with its program name ("avrdude error: ...",
// "avrdude OS error: ...", "avrdude: ...", with -v "avrdude main() error: ..."); its usage
// text begins with "Usage: ". Other lines (continuations, listings, progress bars) only
// explain them.
bool IsOwnLine(std::string_view line, std::string_view progname) {
    if (line.starts_with("Usage: ")) return true;
    if (!line.starts_with(progname)) return false;
    std::string_view rest = line.substr(progname.size());
    if (rest.starts_with(" ")) {
        // The function avrdude names when verbose: " word() ".
        const std::size_t call = rest.find("() ");
        if (call != std::string_view::npos &&
            rest.substr(1, call - 1).find(' ') == std::string_view::npos) {
            rest.remove_prefix(call + 2);
        }
    }
    return rest.starts_with(": ") || rest.starts_with(" error: ") ||
           rest.starts_with(" OS error: ") || rest.starts_with(" warning: ");
}

// The line with every echoed text blanked out.
std::string WithoutEchoes(std::string_view line, const std::vector<std::string>& echoed) {
    std::string text(line);
    for (const std::string& echo : echoed) {
        if (echo.empty()) continue;
        std::string rest;
        std::size_t from = 0;
        for (std::size_t at = text.find(echo); at != std::string::npos;
             at = text.find(echo, from)) {
            rest.append(text, from, at - from).append(" ");
            from = at + echo.size();
        }
        text = rest.append(text, from, std::string::npos);
    }
    return text;
}

}  // namespace

MappedFailure MapAvrdudeFailure(std::string_view report, std::string_view progname,
                                const std::vector<std::string>& echoed) {
    // The first own line that each rule's texts appear in, in the report's order.
    std::array<std::string_view, std::size(kRules)> found{};
    while (!report.empty()) {
        const std::size_t end = report.find('\n');
        std::string_view line = report.substr(0, end);
        report.remove_prefix(end == std::string_view::npos ? report.size() : end + 1);
        while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!IsOwnLine(line, progname)) continue;
        const std::string text = WithoutEchoes(line, echoed);
        for (std::size_t i = 0; i < std::size(kRules); ++i) {
            if (!found[i].empty()) continue;
            for (std::string_view phrase : kRules[i].texts) {
                if (!phrase.empty() && text.find(phrase) != std::string::npos) {
                    found[i] = line;
                    break;
                }
            }
        }
    }
    for (std::size_t i = 0; i < std::size(kRules); ++i) {
        if (!found[i].empty()) {
            const Rule& rule = kRules[i];
            return {rule.code, rule.meaning, std::string(found[i]), rule.controllerSilent};
        }
    }
    return {kNoConnection, "avrdude failed without a reason this bridge knows", "", false};
}
