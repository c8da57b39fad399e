/*
 * Converts between Intel HEX text and memory contents. DecodeRecord checks one line's framing,
 * digits, length and checksum and fills a fixed Record buffer. ParseIntelHex reuses that buffer
 * for each line and acts on the record type, keeping a running base address that segment and
 * linear address records replace. RecordWriter appends records to a caller's string and sums each
 * record's bytes for its checksum. FormatIntelHex drives it with 16-byte data records, a linear
 * address record at each 64 KiB step and a closing end record.
 */
#include "IntelHex.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::uint8_t kData = 0x00;
constexpr std::uint8_t kEnd = 0x01;
constexpr std::uint8_t kSegmentAddress = 0x02;
constexpr std::uint8_t kLinearAddress = 0x04;

// Gives 0 to 15 for a hex digit in either case, and -1 for any other character; callers test for
// the negative value.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

[[noreturn]] void Fail(std::size_t lineNumber, const std::string& what) {
    throw HexFormatError("line " + std::to_string(lineNumber) + ": " + what);
}

// Strips trailing CR, space and tab so CRLF files parse. Leading whitespace is kept, so an
// indented record fails the ':' check.
std::string_view TrimRight(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
        line.remove_suffix(1);
    }
    return line;
}

// Byte count, two address bytes, type, up to 255 data bytes and the checksum.
using Record = std::array<std::uint8_t, 260>;

// Decodes the record's bytes after the colon, with length and checksum checked.
void DecodeRecord(std::string_view line, std::size_t lineNumber, Record& record) {
    // Requires a non-empty line; ParseIntelHex skips empty lines before calling.
    if (line.front() != ':') Fail(lineNumber, "a record must start with ':'");
    line.remove_prefix(1);
    if (line.size() % 2 != 0) Fail(lineNumber, "odd number of hex digits");
    const std::size_t size = line.size() / 2;
    // Five bytes are the least a record can hold: count, two address bytes, type and checksum.
    // Checking the size before decoding keeps the loop inside the 260-byte buffer.
    if (size < 5 || size > record.size()) Fail(lineNumber, "record too short or too long");
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const int high = HexDigit(line[2 * i]);
        const int low = HexDigit(line[2 * i + 1]);
        if (high < 0 || low < 0) Fail(lineNumber, "not a hex digit");
        record[i] = static_cast<std::uint8_t>(high * 16 + low);
        // The 8-bit sum wraps modulo 256, and a valid record's bytes, checksum included, add up to
        // 0. For ":00000001FF": 0x00 + 0x00 + 0x00 + 0x01 + 0xFF = 0x100, which wraps to 0.
        sum = static_cast<std::uint8_t>(sum + record[i]);
    }
    // The decoded size must be the byte count plus 5. A count of 0x10 needs 21 bytes, which is 42
    // hex digits after the colon.
    if (size != record[0] + 5u) Fail(lineNumber, "record length does not match its byte count");
    if (sum != 0) Fail(lineNumber, "checksum mismatch");
}

}  // namespace

MemoryImage ParseIntelHex(std::string_view text, std::size_t memorySize) {
    MemoryImage image(memorySize);
    std::uint32_t base = 0;
    std::size_t lineNumber = 0;
    Record record;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = TrimRight(text.substr(0, end));
        // When no newline follows, substr takes the rest of the text and the loop ends after this
        // line, so a last line without a newline is still read.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++lineNumber;
        // Blank lines are skipped but still counted, so the numbers in error messages match the
        // file.
        if (line.empty()) continue;

        DecodeRecord(line, lineNumber, record);
        const std::size_t count = record[0];
        const std::uint32_t offset = static_cast<std::uint32_t>(record[1] << 8 | record[2]);
        const std::uint8_t type = record[3];
        const std::uint8_t* data = record.data() + 4;
        switch (type) {
            case kData:
                for (std::size_t i = 0; i < count; ++i) {
                    // The sum is done in size_t, so the offset plus i runs on past 0xFFFF instead
                    // of wrapping. With base 0x10000, offset 0x0010 and i 3, the address is
                    // 0x10013.
                    const std::size_t address = std::size_t{base} + offset + i;
                    // One byte past the memory fails the whole parse; the partly filled image is
                    // lost with the throw.
                    if (address >= memorySize) {
                        Fail(lineNumber, "data beyond the end of the memory (" +
                                             std::to_string(memorySize) + " bytes)");
                    }
                    image.Set(address, data[i]);
                }
                break;
            case kEnd:
                // Anything after the end record is neither read nor checked.
                return image;
            case kSegmentAddress:
            case kLinearAddress:
                if (count != 2) Fail(lineNumber, "an address record holds two bytes");
                // A segment record's value is shifted left by 4 and a linear one's by 16, so
                // 0x1000 and 0x0001 both give base 0x10000. The base is replaced each time, not
                // added to.
                base = static_cast<std::uint32_t>(data[0] << 8 | data[1])
                       << (type == kSegmentAddress ? 4 : 16);
                break;
            default:
                Fail(lineNumber, "unsupported record type " + std::to_string(type));
        }
    }
    // Reached when the text runs out before an end record appears.
    throw HexFormatError("the end-of-file record is missing");
}

namespace {

class RecordWriter {
public:
    explicit RecordWriter(std::string& out) : m_out(out) {}

    void Write(std::uint8_t type, std::uint16_t offset, const std::uint8_t* data,
               std::size_t count) {
        // The checksum starts again for every record.
        m_sum = 0;
        m_out.push_back(':');
        Byte(static_cast<std::uint8_t>(count));
        Byte(static_cast<std::uint8_t>(offset >> 8));
        Byte(static_cast<std::uint8_t>(offset));
        Byte(type);
        for (std::size_t i = 0; i < count; ++i) Byte(data[i]);
        // Negating the sum makes all the record's bytes add up to zero. A sum of 0x01 gives
        // checksum 0xFF.
        Byte(static_cast<std::uint8_t>(-m_sum));
        m_out.push_back('\n');
    }

private:
    void Byte(std::uint8_t value) {
        static constexpr char kDigits[] = "0123456789ABCDEF";
        m_out.push_back(kDigits[value >> 4]);
        m_out.push_back(kDigits[value & 0x0F]);
        m_sum = static_cast<std::uint8_t>(m_sum + value);
    }

    std::string& m_out;
    std::uint8_t m_sum = 0;
};

}  // namespace

std::string FormatIntelHex(const std::vector<std::uint8_t>& memory) {
    constexpr std::size_t kRecordSize = 16;
    std::string out;
    // Each full record takes 44 characters: the colon, 21 bytes as two digits each, and the
    // newline. The extra 64 leave room for the end record and short tails.
    out.reserve(memory.size() / kRecordSize * 44 + 64);
    RecordWriter writer(out);
    for (std::size_t address = 0; address < memory.size(); address += kRecordSize) {
        // Address 0 needs no linear record because a reader's base starts at 0. At 0x10000 the
        // record carries the bytes 00 01.
        if (address > 0 && address % 0x10000 == 0) {
            const std::array<std::uint8_t, 2> upper{static_cast<std::uint8_t>(address >> 24),
                                                    static_cast<std::uint8_t>(address >> 16)};
            writer.Write(kLinearAddress, 0, upper.data(), upper.size());
        }
        // The last record may be short: a 20-byte memory gives records of 16 and 4 bytes.
        const std::size_t count = std::min(kRecordSize, memory.size() - address);
        // Only the low 16 bits go into the record; a reader adds the base from the last linear
        // record.
        writer.Write(kData, static_cast<std::uint16_t>(address), memory.data() + address, count);
    }
    // The end record carries no data, so its checksum comes out as 0xFF.
    writer.Write(kEnd, 0, nullptr, 0);
    return out;
}
