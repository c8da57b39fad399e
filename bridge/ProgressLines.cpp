/*
 * Turns avrdude's report lines into short progress phases. A line must start with "avrdude: ". It
 * then either names the connection or the erase directly, or starts with writing, verifying or
 * reading followed by a memory. MemoryIn finds that memory as the first word, or as the word after
 * a byte count, and kMemories maps it to the name shown.
 */
#include "ProgressLines.h"

#include <array>

namespace {

struct Memory {
    std::string_view avrdudeName;
    std::string_view shown;
};

// The three avrdude fuse memories share one shown name, so writing lfuse and then hfuse reports
// "Writing fuses" twice.
constexpr std::array<Memory, 6> kMemories = {{{"flash", "flash"},
                                              {"eeprom", "EEPROM"},
                                              {"lfuse", "fuses"},
                                              {"hfuse", "fuses"},
                                              {"efuse", "fuses"},
                                              {"lock", "lock bits"}}};

std::string_view NextWord(std::string_view& text) {
    const std::size_t end = text.find(' ');
    const std::string_view word = text.substr(0, end);
    // Each call consumes the word and one trailing space; without a space the whole text is the
    // word and nothing is left.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    return word;
}

// The memory a phase line names: "flash memory ..." or "32 bytes flash ...".
std::optional<std::string_view> MemoryIn(std::string_view text) {
    std::string_view word = NextWord(text);
    // For "32 bytes flash", the word "32" is all digits, so the next word is skipped unchecked and
    // "flash" is taken.
    if (!word.empty() && word.find_first_not_of("0123456789") == std::string_view::npos) {
        NextWord(text);  // "bytes"
        word = NextWord(text);
    }
    for (const Memory& memory : kMemories) {
        if (word == memory.avrdudeName) return memory.shown;
    }
    return std::nullopt;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

std::optional<std::string> PhaseOfReportLine(std::string_view line) {
    constexpr std::string_view kPrefix = "avrdude: ";
    if (!StartsWith(line, kPrefix)) return std::nullopt;
    line.remove_prefix(kPrefix.size());
    if (StartsWith(line, "AVR device initialized")) return "Connected to the controller";
    if (StartsWith(line, "erasing chip")) return "Erasing the chip";
    const struct {
        std::string_view verb;
        std::string_view shown;
    } kVerbs[] = {{"writing ", "Writing "}, {"verifying ", "Verifying "}, {"reading ", "Reading "}};
    for (const auto& verb : kVerbs) {
        // "reading input file ..." names no memory: that is the image file, not the controller.
        if (!StartsWith(line, verb.verb)) continue;
        if (const std::optional<std::string_view> memory =
                MemoryIn(line.substr(verb.verb.size()))) {
            // For "avrdude: verifying flash memory against ...", MemoryIn takes "flash" as its
            // first word, giving "Verifying flash".
            return std::string(verb.shown) + std::string(*memory);
        }
    }
    return std::nullopt;
}
