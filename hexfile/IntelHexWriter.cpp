/*
 * Formats memory blocks as Intel HEX text. RecordWriter splits each block into data records and
 * builds every record's digits and checksum in a stack buffer before appending it. It writes an
 * extended linear address record whenever a record's upper 16 address bits differ from the last
 * ones written, starting from 0. FormatIntelHex writes the blocks in the order given and then the
 * end record.
 */
#include "hexfile/IntelHexWriter.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::uint8_t kData = 0x00;
constexpr std::uint8_t kEnd = 0x01;
constexpr std::uint8_t kLinearAddress = 0x04;
constexpr std::size_t kRecordSize = 16;

class RecordWriter {
public:
    RecordWriter(std::string& out, HexLineEnd lineEnd) : m_out(out), m_lineEnd(lineEnd) {}

    // The records of `count` bytes at `address`.
    void Block(std::uint32_t address, const std::uint8_t* data, std::size_t count) {
        std::size_t done = 0;
        while (done < count) {
            const std::uint32_t at = address + static_cast<std::uint32_t>(done);
            // Example: at 0x1FFF8 with 40 bytes left, 0x10000 − 0xFFF8 = 8, so this record holds 8
            // bytes and the next one starts at 0x20000 after a new address record.
            const std::size_t size =
                std::min({kRecordSize, count - done, std::size_t{0x10000 - (at & 0xFFFF)}});
            if (at >> 16 != m_upper) {
                m_upper = at >> 16;
                const std::array<std::uint8_t, 2> upper{static_cast<std::uint8_t>(m_upper >> 8),
                                                        static_cast<std::uint8_t>(m_upper)};
                Write(kLinearAddress, 0, upper.data(), upper.size());
            }
            Write(kData, static_cast<std::uint16_t>(at), data + done, size);
            done += size;
        }
    }

    void End() { Write(kEnd, 0, nullptr, 0); }

private:
    // Each record is put together in a buffer of its own and appended in one go.
    void Write(std::uint8_t type, std::uint16_t offset, const std::uint8_t* data,
               std::size_t count) {
        // A colon, two digits for each of up to 260 record bytes, then CR and LF.
        char line[1 + 2 * (5 + 255) + 2];
        char* at = line;
        std::uint8_t sum = 0;
        const auto byte = [&](std::uint8_t value) {
            static constexpr char kDigits[] = "0123456789ABCDEF";
            *at++ = kDigits[value >> 4];
            *at++ = kDigits[value & 0x0F];
            sum = static_cast<std::uint8_t>(sum + value);
        };
        *at++ = ':';
        byte(static_cast<std::uint8_t>(count));
        byte(static_cast<std::uint8_t>(offset >> 8));
        byte(static_cast<std::uint8_t>(offset));
        byte(type);
        for (std::size_t i = 0; i < count; ++i) byte(data[i]);
        // The two's complement of the sum, so all of the record's bytes add up to 0 modulo 256.
        byte(static_cast<std::uint8_t>(-sum));
        if (m_lineEnd == HexLineEnd::CrLf) *at++ = '\r';
        *at++ = '\n';
        m_out.append(line, static_cast<std::size_t>(at - line));
    }

    std::string& m_out;
    HexLineEnd m_lineEnd;
    std::uint32_t m_upper = 0;  // the upper 16 address bits a reader holds
};

}  // namespace

std::string FormatIntelHex(const std::vector<HexBlock>& blocks, HexLineEnd lineEnd) {
    std::string out;
    RecordWriter writer(out, lineEnd);
    for (const HexBlock& block : blocks)
        writer.Block(block.address, block.bytes.data(), block.bytes.size());
    writer.End();
    return out;
}

std::string FormatIntelHex(const std::vector<std::uint8_t>& memory) {
    std::string out;
    // A full 16-byte record takes 1 + 2 × 21 + 1 = 44 characters.
    out.reserve(memory.size() / kRecordSize * 44 + 64);
    RecordWriter writer(out, HexLineEnd::Lf);
    writer.Block(0, memory.data(), memory.size());
    writer.End();
    return out;
}
