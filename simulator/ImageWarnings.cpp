/*
 * Writes one warning line naming the file, the count of bytes given more than once, and where the
 * first one is; it writes nothing when no byte repeats.
 */
#include "ImageWarnings.h"

#include <cstdio>

void WarnOfOverlaps(std::ostream& err, const std::string& path, const HexOverlaps& overlaps) {
    if (overlaps.bytes == 0) return;
    char address[16];
    // The address is padded to at least five upper-case hex digits, so 0x1F0 prints as 0x001F0.
    std::snprintf(address, sizeof address, "0x%05X", static_cast<unsigned>(overlaps.firstAddress));
    err << "warning: '" << path << "' gives " << overlaps.bytes
        << " byte(s) more than once, first at " << address << " on line " << overlaps.firstLine
        << "; the later record wins\n";
}
