/*
 * Finds a named section in a little-endian ELF image through a caller-supplied reader and returns
 * its bytes. ReadElfSection checks the identity bytes, picks the 32- or 64-bit Layout, reads the
 * section header table, then the section-name table, and scans the entries for a matching name.
 * Every read goes through ReadExactly, so a source that ends early gives nothing rather than a
 * short buffer. ReadFromMemory adapts a span to the same reader.
 */
#include "version/ElfSection.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint8_t kElfMagic[] = {0x7F, 'E', 'L', 'F'};
constexpr std::uint8_t kClass32 = 1;
constexpr std::uint8_t kClass64 = 2;
constexpr std::uint8_t kLittleEndian = 1;
constexpr std::uint32_t kNoBits = 8;              // a section that takes no room in the file
constexpr std::uint16_t kExtendedIndex = 0xFFFF;  // the real index lies elsewhere; not used here
// Cap on the name-table read; a name whose offset lies past the first 1 MiB is never matched.
constexpr std::size_t kMaxNameTable = 1 << 20;

// Where the fields lie in the two classes of ELF file.
struct Layout {
    std::size_t headerSize;
    std::size_t tableOffsetAt, tableOffsetWidth;
    std::size_t entrySizeAt, entryCountAt, nameTableIndexAt;
    std::size_t entrySize;
    std::size_t typeAt, offsetAt, sizeAt, fieldWidth;
};

// The 64-bit class widens the table offset and each entry's offset and size fields to 8 bytes and
// moves the fields after them.
constexpr Layout kLayout32{52, 0x20, 4, 0x2E, 0x30, 0x32, 40, 4, 16, 20, 4};
constexpr Layout kLayout64{64, 0x28, 8, 0x3A, 0x3C, 0x3E, 64, 4, 24, 32, 8};

// Walks from the last byte down, so {0x34, 0x12} with width 2 gives 0x1234; callers keep at +
// width inside the span.
std::uint64_t Little(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t width) {
    std::uint64_t value = 0;
    for (std::size_t i = width; i-- > 0;) value = (value << 8) | bytes[at + i];
    return value;
}

struct Section {
    std::uint32_t nameOffset;
    std::uint32_t type;
    std::uint64_t offset;
    std::uint64_t size;
};

// Entry 3 of a 64-bit table starts at byte 192, so its type is at 196 and its offset at 216.
Section SectionAt(std::span<const std::uint8_t> table, std::size_t index, const Layout& layout) {
    const std::size_t at = index * layout.entrySize;
    return {static_cast<std::uint32_t>(Little(table, at, 4)),
            static_cast<std::uint32_t>(Little(table, at + layout.typeAt, 4)),
            Little(table, at + layout.offsetAt, layout.fieldWidth),
            Little(table, at + layout.sizeAt, layout.fieldWidth)};
}

// Exactly `size` bytes at `offset`, or nothing.
std::optional<std::vector<std::uint8_t>> ReadExactly(const ReadBytesAt& read, std::uint64_t offset,
                                                     std::size_t size) {
    std::vector<std::uint8_t> bytes = read(offset, size);
    if (bytes.size() != size) return std::nullopt;
    return bytes;
}

// The bytes a section holds, at most `maxSize` of them.
std::optional<std::vector<std::uint8_t>> SectionContents(const ReadBytesAt& read,
                                                         const Section& section,
                                                         std::size_t maxSize) {
    if (section.type == kNoBits) return std::nullopt;
    // A 100000-byte section with maxSize 0xFFFF reads only 65535 bytes.
    const std::size_t size =
        static_cast<std::size_t>(std::min<std::uint64_t>(section.size, maxSize));
    return ReadExactly(read, section.offset, size);
}

bool NameEquals(std::span<const std::uint8_t> names, std::uint32_t at, std::string_view name) {
    // Needs room for the name and its NUL: with 20 bytes of names, offset 10 and a five-byte name,
    // bytes 10 to 14 are compared and byte 15 must be 0.
    if (at > names.size() || names.size() - at <= name.size()) return false;
    return std::memcmp(names.data() + at, name.data(), name.size()) == 0 &&
           names[at + name.size()] == 0;
}

}  // namespace

ReadBytesAt ReadFromMemory(std::span<const std::uint8_t> image) {
    // The lambda keeps the span, not the bytes, so the image must outlive the reader; a 10-byte
    // image asked for 5 bytes at 8 gives 2.
    return [image](std::uint64_t offset, std::size_t size) {
        if (offset >= image.size()) return std::vector<std::uint8_t>();
        const std::size_t count =
            std::min<std::uint64_t>(size, image.size() - static_cast<std::size_t>(offset));
        const auto begin = image.begin() + static_cast<std::ptrdiff_t>(offset);
        return std::vector<std::uint8_t>(begin, begin + static_cast<std::ptrdiff_t>(count));
    };
}

std::optional<std::vector<std::uint8_t>> ReadElfSection(const ReadBytesAt& read,
                                                        std::string_view name,
                                                        std::size_t maxSize) {
    // No ELF header is shorter than the 32-bit one, so this read is enough to check the magic, the
    // class at byte 4 and the byte order at byte 5.
    const std::optional<std::vector<std::uint8_t>> header =
        ReadExactly(read, 0, kLayout32.headerSize);
    if (!header || !std::equal(std::begin(kElfMagic), std::end(kElfMagic), header->begin()))
        return std::nullopt;
    const std::uint8_t elfClass = (*header)[4];
    if ((elfClass != kClass32 && elfClass != kClass64) || (*header)[5] != kLittleEndian)
        return std::nullopt;
    const Layout& layout = elfClass == kClass64 ? kLayout64 : kLayout32;
    const std::optional<std::vector<std::uint8_t>> fileHeader =
        ReadExactly(read, 0, layout.headerSize);
    if (!fileHeader) return std::nullopt;

    const std::uint64_t tableOffset =
        Little(*fileHeader, layout.tableOffsetAt, layout.tableOffsetWidth);
    // All three are 16-bit fields, so count * entrySize cannot overflow.
    const std::size_t entrySize = Little(*fileHeader, layout.entrySizeAt, 2);
    const std::size_t count = Little(*fileHeader, layout.entryCountAt, 2);
    const std::size_t nameTableIndex = Little(*fileHeader, layout.nameTableIndexAt, 2);
    // At most 65535 entries of a fixed size: the table read stays a few megabytes.
    if (entrySize != layout.entrySize || count == 0 || nameTableIndex == kExtendedIndex ||
        nameTableIndex >= count)
        return std::nullopt;
    const std::optional<std::vector<std::uint8_t>> table =
        ReadExactly(read, tableOffset, count * entrySize);
    if (!table) return std::nullopt;

    const std::optional<std::vector<std::uint8_t>> names =
        SectionContents(read, SectionAt(*table, nameTableIndex, layout), kMaxNameTable);
    if (!names) return std::nullopt;
    // The first matching entry decides, even when it has no file bytes or is cut short; later
    // entries with the same name are not tried.
    for (std::size_t i = 0; i < count; ++i) {
        const Section section = SectionAt(*table, i, layout);
        if (NameEquals(*names, section.nameOffset, name))
            return SectionContents(read, section, maxSize);
    }
    return std::nullopt;
}
