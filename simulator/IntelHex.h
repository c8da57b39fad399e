#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "MemoryImage.h"

class HexFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads an Intel HEX text into an image of a memory of `memorySize` bytes. Accepts data,
// end, extended segment and extended linear address records; throws HexFormatError for
// anything else, a wrong checksum, data beyond the memory or a missing end record.
MemoryImage ParseIntelHex(std::string_view text, std::size_t memorySize);

// Writes a whole memory as 16-byte data records, an extended linear address record at
// every 64 KiB boundary past the first, and the end record.
std::string FormatIntelHex(const std::vector<std::uint8_t>& memory);
