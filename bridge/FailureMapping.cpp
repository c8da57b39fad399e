#include "FailureMapping.h"

#include <algorithm>
#include <array>

#include "programmer-contract/ExitCodes.h"

namespace {

struct Rule {
    int code;
    const char* meaning;
    std::array<std::string_view, 12> texts;  // any of them, as avrdude prints them
};

// In order of precedence: a report may carry lines of several kinds (a verification that
// failed because the programmer stopped answering).
constexpr Rule kRules[] = {
    {kBadCommand,
     "avrdude refuses the configuration",
     {"cannot find programmer id", "invalid baud rate", "cannot find part",
      "cannot open config file", "Usage: avrdude"}},
    {kFileFailed,
     "an image file cannot be read or written",
     {"is not readable", "is not writeable", "read from file", "write to file",
      "invalid record at line", "checksum mismatch at line", "out of range at line"}},
    {kNoConnection,
     "no connection to the programmer or the controller",
     {"cannot open port", "unable to open programmer", "not responding", "not in sync",
      "cannot find USB device", "did not find any", "target does not answer",
      "target doesn't answer", "initialization failed", "timeout", "Target not detected",
      "unable to read signature"}},
    {kChipUnknown,
     "chip not recognised",
     {"expected signature for", "Invalid device signature", "differs in signature",
      "signature does not match"}},
    {kVerifyFailed, "verification failed", {"verification mismatch", "verification error"}},
};

std::string_view LineAround(std::string_view report, std::size_t at) {
    std::size_t begin = report.rfind('\n', at);
    begin = begin == std::string_view::npos ? 0 : begin + 1;
    const std::size_t end = report.find('\n', at);
    std::string_view line = report.substr(begin, end == std::string_view::npos ? end : end - begin);
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

}  // namespace

MappedFailure MapAvrdudeFailure(std::string_view report) {
    for (const Rule& rule : kRules) {
        std::size_t first = std::string_view::npos;
        for (std::string_view text : rule.texts) {
            if (!text.empty()) first = std::min(first, report.find(text));
        }
        if (first != std::string_view::npos) {
            return {rule.code, rule.meaning, std::string(LineAround(report, first))};
        }
    }
    return {kNoConnection, "avrdude failed without a reason this bridge knows", ""};
}
