/*
 * Builds one Intel HEX record line: byte count, offset high byte first, type, data, then a
 * checksum that brings the byte sum to zero modulo 256, in uppercase hex after a colon.
 */
#include "HexRecord.h"

#include <cstdio>

std::string HexRecord(std::uint8_t type, std::uint16_t offset,
                      const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(data.size()),
                                    static_cast<std::uint8_t>(offset >> 8),
                                    static_cast<std::uint8_t>(offset), type};
    bytes.insert(bytes.end(), data.begin(), data.end());
    unsigned sum = 0;
    for (std::uint8_t b : bytes) sum += b;
    // For a byte sum of 0x12 the checksum is 0xEE; a sum of 0 gives 0x100, which the cast turns
    // into 0x00.
    bytes.push_back(static_cast<std::uint8_t>(0x100 - (sum & 0xFF)));
    std::string line = ":";
    char digits[3];
    for (std::uint8_t b : bytes) {
        // Three chars hold two hex digits and the terminator.
        std::snprintf(digits, sizeof digits, "%02X", b);
        line += digits;
    }
    return line + "\n";
}
