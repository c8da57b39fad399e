/*
 * Builds the avrdude command that prints a programmer's configuration entry, then reads what it
 * printed. ProgrammingModes scans the tab-separated ".prog" lines for the given id and returns its
 * prog_modes value, and ProgramsByIsp looks for the PM_ISP word in that value.
 */
#include "ProgrammerEntry.h"

#include <algorithm>
#include <cctype>

namespace {

bool SameId(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    for (;;) {
        const std::size_t tab = line.find('\t');
        fields.push_back(line.substr(0, tab));
        // A line without a tab yields one field, and consecutive tabs yield empty fields, so the
        // field count is always the tab count plus one.
        if (tab == std::string_view::npos) return fields;
        line.remove_prefix(tab + 1);
    }
}

}  // namespace

std::vector<std::string> ProgrammerEntryCommand(const std::string& avrdude,
                                                const std::string& programmer) {
    return {avrdude, "-c", programmer + "/At"};
}

std::optional<std::string> ProgrammingModes(std::string_view printed, std::string_view programmer) {
    bool known = false;
    std::optional<std::string> modes;
    while (!printed.empty()) {
        const std::size_t end = printed.find('\n');
        std::string_view line = printed.substr(0, end);
        // The last line may lack a newline; in that case the rest of the text is consumed whole.
        printed.remove_prefix(end == std::string_view::npos ? printed.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::vector<std::string_view> fields = Fields(line);
        if (fields.size() != 4 || fields[0] != ".prog" || !SameId(fields[1], programmer)) continue;
        known = true;
        // If the entry holds several prog_modes lines, the last one wins.
        if (fields[2] == "prog_modes") modes = std::string(fields[3]);
    }
    // Any matching line marks the id as known. A known entry without prog_modes gives an empty
    // string, not nullopt.
    if (!known) return std::nullopt;
    return modes.value_or("");
}

bool ProgramsByIsp(std::string_view modes) {
    // "PM_TPI | PM_ISP | PM_PDI": whole words only.
    std::size_t start = 0;
    while (start < modes.size()) {
        std::size_t end = modes.find_first_of(" |", start);
        if (end == std::string_view::npos) end = modes.size();
        if (modes.substr(start, end - start) == "PM_ISP") return true;
        // Separators are skipped one at a time, so "PM_TPI | PM_ISP" also yields an empty word
        // between the space and the bar, which never matches.
        start = end + 1;
    }
    return false;
}
