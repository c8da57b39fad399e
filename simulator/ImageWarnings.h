#pragma once

#include <ostream>
#include <string>

#include "hexfile/IntelHexReader.h"

// An image that names some bytes twice is taken with the later record winning, as other
// tools take it, but such a file is more likely a mistake than meant: say so.
void WarnOfOverlaps(std::ostream& err, const std::string& path, const HexOverlaps& overlaps);
