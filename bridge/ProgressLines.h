#pragma once

#include <optional>
#include <string>
#include <string_view>

// The phase a line of avrdude's report begins ("avrdude: writing 32 bytes flash ..." begins
// "Writing flash"), for the short progress a run shows without "-!"; nullopt for any other
// line.
std::optional<std::string> PhaseOfReportLine(std::string_view line);
