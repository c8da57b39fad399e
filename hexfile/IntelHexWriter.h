#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A stretch of memory contents at a byte address.
struct HexBlock {
    std::uint32_t address = 0;
    std::vector<std::uint8_t> bytes;
};

enum class HexLineEnd { Lf, CrLf };

// Intel HEX text as AVR tools write it: data records (type 00) of up to 16 bytes that never
// cross a 64 KiB boundary, an extended linear address record (type 04) whenever the upper
// address bits change from those last given (0 at the start), and the end-of-file record.
std::string FormatIntelHex(const std::vector<HexBlock>& blocks, HexLineEnd lineEnd);
// A whole memory from address 0, LF line ends.
std::string FormatIntelHex(const std::vector<std::uint8_t>& memory);
