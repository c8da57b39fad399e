// The stand-in programmer's arguments, one per line of the input, and its "-f" lists.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "programmer-contract/CommandLine.h"
#include "programmer-contract/FuseAssignments.h"
#include "programmer-contract/PartData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        // The whole input is also offered as a fuse list; an AssignmentError is the expected
        // rejection, while any other exception or crash ends the run for the fuzzer.
        ParseFuseAssignments(text, kMega128);
    } catch (const AssignmentError&) {
    }
    std::vector<std::string> args;
    std::size_t start = 0;
    // The test is <= so the text after the last newline is still an argument: "a\n" gives {"a",
    // ""}, and an empty input gives one empty argument.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        args.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    try {
        ParseCommandLine(args, kMega128);
    } catch (const CommandLineError&) {
    }
    return 0;
}
