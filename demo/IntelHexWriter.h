#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A stretch of flash contents at a byte address.
struct FlashBlock {
    std::uint32_t address = 0;
    std::vector<std::uint8_t> bytes;
};

// Intel HEX text as AVR tools write it: 16-byte data records (type 00), an extended linear
// address record (type 04) before data above 64 KiB, the end-of-file record, CR LF line ends.
std::string WriteIntelHex(const std::vector<FlashBlock>& blocks);
