/*
 * Decodes Intel HEX text into a memory image one line at a time. Feed splits incoming text at
 * newlines and keeps an unfinished line in m_pending. Line trims each line and has DecodeRecord
 * check its syntax, length and checksum. It then stores data through Data, sets the segment or
 * linear base, or marks the end, after which all input is ignored. Finish reads a last line that
 * has no newline and demands the end record. Format errors throw HexFormatError naming the line,
 * while open and read failures throw HexFileError.
 */
#include "hexfile/IntelHexReader.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::uint8_t kData = 0x00;
constexpr std::uint8_t kEnd = 0x01;
constexpr std::uint8_t kSegmentAddress = 0x02;
constexpr std::uint8_t kSegmentStart = 0x03;
constexpr std::uint8_t kLinearAddress = 0x04;
constexpr std::uint8_t kLinearStart = 0x05;

// Byte count, two address bytes, type, up to 255 data bytes and the checksum.
using Record = std::array<std::uint8_t, 260>;
// The longest record, with room for trailing blanks.
constexpr std::size_t kMaxLineLength = 1 + 2 * std::tuple_size_v<Record> + 64;

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

[[noreturn]] void Fail(HexProblem::Kind kind, std::size_t line, std::uint32_t address = 0,
                       int recordType = 0) {
    throw HexFormatError(HexProblem{kind, line, address, recordType});
}

std::string_view TrimRight(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
        line.remove_suffix(1);
    }
    return line;
}

// Decodes the record's bytes after the colon, with length and checksum checked.
void DecodeRecord(std::string_view line, std::size_t lineNumber, Record& record) {
    using Kind = HexProblem::Kind;
    // Line passes only non-empty lines, so front() always has a character.
    if (line.front() != ':') Fail(Kind::NotARecord, lineNumber);
    line.remove_prefix(1);
    const std::size_t size = line.size() / 2;
    // A line within kMaxLineLength can still give up to 292 bytes, more than a record holds, and
    // that is reported before anything is decoded.
    if (size > record.size()) Fail(Kind::WrongLength, lineNumber);
    for (std::size_t i = 0; i < size; ++i) {
        const int high = HexDigit(line[2 * i]);
        const int low = HexDigit(line[2 * i + 1]);
        // The pairs are decoded before the parity check, so a bad digit within them is reported
        // ahead of an odd digit count.
        if (high < 0 || low < 0) Fail(Kind::NotHex, lineNumber);
        record[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    if (line.size() % 2 != 0) Fail(Kind::NotHex, lineNumber);
    // Count, two address bytes, type and checksum add five, so a count byte of 0x10 needs 21
    // bytes, or 42 digits.
    if (size < 5 || size != record[0] + 5u) Fail(Kind::WrongLength, lineNumber);
    std::uint8_t sum = 0;
    // Every byte, checksum included, must sum to 0 modulo 256; bytes 01 02 need checksum FD, since
    // 1 + 2 + 0xFD = 0x100.
    for (std::size_t i = 0; i < size; ++i) sum = static_cast<std::uint8_t>(sum + record[i]);
    if (sum != 0) Fail(Kind::WrongChecksum, lineNumber);
}

}  // namespace

std::string HexProblem::Describe() const {
    std::string what;
    switch (kind) {
        case Kind::NotARecord:
            what = "not an Intel HEX record (no ':' at the start)";
            break;
        case Kind::NotHex:
            what = "not a sequence of hex digit pairs";
            break;
        case Kind::WrongLength:
            what = "the record's length does not match its byte count";
            break;
        case Kind::LineTooLong:
            what = "longer than any record";
            break;
        case Kind::WrongChecksum:
            what = "checksum mismatch";
            break;
        case Kind::BadAddressRecord:
            what = "an address record holds two bytes";
            break;
        case Kind::BadStartRecord:
            what = "a start address record holds four bytes";
            break;
        case Kind::UnknownType:
            what = "unknown record type " + std::to_string(recordType);
            break;
        case Kind::BeyondMemory: {
            char text[64];
            std::snprintf(text, sizeof text, "data at 0x%X, beyond the end of the memory",
                          static_cast<unsigned>(address));
            what = text;
            break;
        }
        case Kind::NoEndRecord:
            // No "line N:" prefix here; a count of 0 means no line was read at all.
            return line == 0 ? "the file is empty" : "the end-of-file record is missing";
    }
    return "line " + std::to_string(line) + ": " + what;
}

bool IntelHexReader::Feed(std::string_view text) {
    while (!m_ended && !text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view piece = text.substr(0, end);
        // The pending start and this piece are counted before anything is stored, so an overlong
        // line fails as soon as it passes the limit, even before its end arrives; its first
        // character decides between the two kinds.
        if (m_pending.size() + piece.size() > kMaxLineLength) {
            const char first = m_pending.empty() ? piece.front() : m_pending.front();
            Fail(first == ':' ? HexProblem::Kind::LineTooLong : HexProblem::Kind::NotARecord,
                 m_lineNumber + 1);
        }
        if (end == std::string_view::npos) {
            m_pending.append(piece);
            break;
        }
        text.remove_prefix(end + 1);
        // A line that lies whole in this piece is decoded in place, with no copy.
        if (m_pending.empty()) {
            Line(piece);
        } else {
            m_pending.append(piece);
            Line(m_pending);
            m_pending.clear();
        }
    }
    // Once the end record has been read, the rest of text is dropped unread.
    return !m_ended;
}

HexImage IntelHexReader::Finish() {
    // The last line may lack a newline; the moved-from string is cleared so that its state is
    // defined.
    if (!m_ended && !m_pending.empty()) {
        const std::string last = std::move(m_pending);
        m_pending.clear();
        Line(last);
    }
    if (!m_ended) Fail(HexProblem::Kind::NoEndRecord, m_lineNumber);
    return std::move(m_result);
}

void IntelHexReader::Line(std::string_view text) {
    using Kind = HexProblem::Kind;
    ++m_lineNumber;
    const std::string_view line = TrimRight(text);
    // Blank or whitespace-only lines are skipped but still counted in the line numbers.
    if (line.empty()) return;

    Record record;
    DecodeRecord(line, m_lineNumber, record);
    const std::size_t count = record[0];
    const std::uint16_t offset = static_cast<std::uint16_t>(record[1] << 8 | record[2]);
    const std::uint8_t type = record[3];
    const std::uint8_t* data = record.data() + 4;
    switch (type) {
        case kData:
            Data(offset, data, count);
            break;
        case kEnd:
            m_ended = true;
            break;
        case kSegmentAddress:
        case kLinearAddress:
            if (count != 2) Fail(Kind::BadAddressRecord, m_lineNumber);
            m_linear = type == kLinearAddress;
            // Segment value 0x1000 gives base 0x1000 << 4 = 0x10000; linear value 0x0001 gives
            // 0x0001 << 16 = 0x10000; the last address record decides which mode applies.
            m_base = static_cast<std::uint32_t>(data[0] << 8 | data[1]) << (m_linear ? 16 : 4);
            break;
        case kSegmentStart:
        case kLinearStart:
            // Where a processor starts: nothing for a memory image.
            if (count != 4) Fail(Kind::BadStartRecord, m_lineNumber);
            break;
        default:
            Fail(Kind::UnknownType, m_lineNumber, 0, type);
    }
}

void IntelHexReader::Data(std::uint16_t offset, const std::uint8_t* data, std::size_t count) {
    MemoryImage& image = m_result.image;
    HexOverlaps& overlaps = m_result.overlaps;
    for (std::size_t i = 0; i < count; ++i) {
        // A linear base spans the whole address space; a segment's offsets wrap inside it.
        const std::uint32_t address = m_linear ? static_cast<std::uint32_t>(m_base + offset + i)
                                               : m_base + static_cast<std::uint16_t>(offset + i);
        if (address >= image.bytes.size()) {
            Fail(HexProblem::Kind::BeyondMemory, m_lineNumber, address);
        }
        // An overlap is counted before the byte is overwritten, and only the first one's line and
        // address are kept.
        if (image.used[address]) {
            if (overlaps.bytes++ == 0) {
                overlaps.firstLine = m_lineNumber;
                overlaps.firstAddress = address;
            }
        }
        image.Set(address, data[i]);
    }
}

HexImage ParseIntelHex(std::string_view text, std::size_t memorySize) {
    IntelHexReader reader(memorySize);
    reader.Feed(text);
    return reader.Finish();
}

HexImage ReadIntelHexFile(const std::filesystem::path& path, std::size_t memorySize) {
    const auto failure = [&](const char* action) {
        return HexFileError(std::string("cannot ") + action + " '" + path.string() +
                            "': " + std::strerror(errno));
    };
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw failure("open");
    IntelHexReader reader(memorySize);
    try {
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            // A read cut short by a signal is retried.
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) throw failure("read");
            // Stops at end of file or once the end record is read, leaving the rest of the file
            // unread.
            if (n == 0 || !reader.Feed(std::string_view(buffer, static_cast<std::size_t>(n)))) {
                break;
            }
        }
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
    return reader.Finish();
}
