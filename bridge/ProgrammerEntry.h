#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// avrdude's configuration entry of a programmer, as "avrdude -c ID/At" prints it (one
// ".prog<TAB>ID<TAB>KEY<TAB>VALUE" line a key): asked before any run, so a programmer that
// cannot reach the controller by ISP is refused before it touches anything. qor's update
// turns JTAG off, and a JTAG programmer would then lose the controller it has just erased.
std::vector<std::string> ProgrammerEntryCommand(const std::string& avrdude,
                                                const std::string& programmer);

// The entry's `prog_modes` ("PM_TPI | PM_ISP"); nullopt when avrdude printed no entry for
// `programmer` (an id it does not know). Ids are matched without regard to case, as avrdude
// matches them.
std::optional<std::string> ProgrammingModes(std::string_view printed, std::string_view programmer);

bool ProgramsByIsp(std::string_view modes);
