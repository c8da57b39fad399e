/*
 * Writes flash blocks as Intel HEX text. Each block is cut into data records of at most 16 bytes
 * that never cross a 64 KiB boundary. An extended linear address record precedes data whenever the
 * upper address bits change, and an end-of-file record closes the text.
 */
#include "IntelHexWriter.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr std::size_t kRecordBytes = 16;

void AppendRecord(std::string& text, std::uint8_t type, std::uint16_t address,
                  const std::uint8_t* data, std::size_t count) {
    char field[4];
    auto appendByte = [&](std::uint8_t byte) {
        std::snprintf(field, sizeof field, "%02X", byte);
        text += field;
    };
    // The checksum covers count, both address bytes, type and data modulo 256; the final byte is
    // its two's complement, so a record's bytes sum to zero.
    std::uint8_t sum = std::uint8_t(count + (address >> 8) + (address & 0xFF) + type);
    text += ':';
    appendByte(std::uint8_t(count));
    appendByte(std::uint8_t(address >> 8));
    appendByte(std::uint8_t(address & 0xFF));
    appendByte(type);
    for (std::size_t i = 0; i < count; ++i) {
        appendByte(data[i]);
        sum = std::uint8_t(sum + data[i]);
    }
    appendByte(std::uint8_t(0x100 - sum));
    text += "\r\n";
}

}  // namespace

std::string WriteIntelHex(const std::vector<FlashBlock>& blocks) {
    std::string text;
    // This starts at zero, so data below 64 KiB gets no type 04 record at all.
    std::uint32_t upper = 0;  // the upper 16 address bits the reader holds
    for (const FlashBlock& block : blocks) {
        std::size_t offset = 0;
        while (offset < block.bytes.size()) {
            const std::uint32_t address = block.address + std::uint32_t(offset);
            // A record never crosses a 64 KiB boundary.
            const std::size_t count = std::min({kRecordBytes, block.bytes.size() - offset,
                                                std::size_t(0x10000 - (address & 0xFFFF))});
            if (address >> 16 != upper) {
                upper = address >> 16;
                const std::uint8_t base[] = {std::uint8_t(upper >> 8), std::uint8_t(upper)};
                // The record's data is the upper 16 address bits, high byte first, at record
                // address 0.
                AppendRecord(text, 0x04, 0, base, sizeof base);
            }
            AppendRecord(text, 0x00, std::uint16_t(address), block.bytes.data() + offset, count);
            offset += count;
        }
    }
    AppendRecord(text, 0x01, 0, nullptr, 0);
    return text;
}
