#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

// The version block a program carries, laid out as the Windows version resource is: a tree of
// nodes, each a header (total length, value length, type), a NUL-terminated UTF-16 key, a value
// and the child nodes, every part starting on a 32-bit boundary, little-endian throughout.
// constexpr, so the program's own block is built by the compiler from the project version.

struct VersionString {
    std::u16string_view name;
    std::u16string_view value;
};

struct VersionBlockContent {
    std::array<std::uint16_t, 4> fileVersion{};
    std::array<std::uint16_t, 4> productVersion{};
    std::u16string_view stringTable;  // language and code page in hex, e.g. u"040904B0"
    std::uint16_t languageId = 0;
    std::uint16_t codePage = 0;
    std::span<const VersionString> strings;
};

namespace version_block {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::uint16_t kBinary = 0;
inline constexpr std::uint16_t kText = 1;
inline constexpr std::size_t kHeaderSize = 6;
inline constexpr std::size_t kMaxNodeSize = 0xFFFF;

constexpr void PutWord(Bytes& out, std::uint16_t word) {
    out.push_back(static_cast<std::uint8_t>(word & 0xFF));
    out.push_back(static_cast<std::uint8_t>(word >> 8));
}

constexpr void PutDword(Bytes& out, std::uint32_t dword) {
    PutWord(out, static_cast<std::uint16_t>(dword & 0xFFFF));
    PutWord(out, static_cast<std::uint16_t>(dword >> 16));
}

constexpr void PutText(Bytes& out, std::u16string_view text) {
    for (char16_t c : text) PutWord(out, c);
    PutWord(out, 0);
}

constexpr void Align(Bytes& out) {
    while (out.size() % 4 != 0) out.push_back(0);
}

// Nodes start on 32-bit boundaries of the whole block, so aligning within a node is the same.
constexpr Bytes Node(std::u16string_view key, std::uint16_t type, std::uint16_t valueLength,
                     const Bytes& value, const std::vector<Bytes>& children) {
    Bytes out;
    PutWord(out, 0);  // the total length, known at the end
    PutWord(out, valueLength);
    PutWord(out, type);
    PutText(out, key);
    Align(out);
    out.insert(out.end(), value.begin(), value.end());
    for (const Bytes& child : children) {
        Align(out);
        out.insert(out.end(), child.begin(), child.end());
    }
    if (out.size() > kMaxNodeSize) throw std::length_error("version block node too large");
    out[0] = static_cast<std::uint8_t>(out.size() & 0xFF);
    out[1] = static_cast<std::uint8_t>(out.size() >> 8);
    return out;
}

constexpr std::uint32_t High(const std::array<std::uint16_t, 4>& v) {
    return (std::uint32_t{v[0]} << 16) | v[1];
}
constexpr std::uint32_t Low(const std::array<std::uint16_t, 4>& v) {
    return (std::uint32_t{v[2]} << 16) | v[3];
}

// The fixed part: numeric versions and the file's kind.
constexpr Bytes FixedFileInfo(const VersionBlockContent& content) {
    Bytes out;
    PutDword(out, 0xFEEF04BD);  // signature
    PutDword(out, 0x00010000);  // structure version 1.0
    PutDword(out, High(content.fileVersion));
    PutDword(out, Low(content.fileVersion));
    PutDword(out, High(content.productVersion));
    PutDword(out, Low(content.productVersion));
    PutDword(out, 0x3F);        // flags mask
    PutDword(out, 0);           // flags: a release build
    PutDword(out, 0x00040004);  // operating system: 32-bit NT
    PutDword(out, 1);           // file type: application
    PutDword(out, 0);           // subtype
    PutDword(out, 0);           // date, high
    PutDword(out, 0);           // date, low
    return out;
}

constexpr Bytes TextValue(std::u16string_view text) {
    Bytes out;
    PutText(out, text);
    return out;
}

}  // namespace version_block

constexpr std::vector<std::uint8_t> BuildVersionBlock(const VersionBlockContent& content) {
    using namespace version_block;
    std::vector<Bytes> strings;
    for (const VersionString& s : content.strings)
        strings.push_back(Node(s.name, kText, static_cast<std::uint16_t>(s.value.size() + 1),
                               TextValue(s.value), {}));
    const Bytes table = Node(content.stringTable, kText, 0, {}, strings);
    const Bytes stringFileInfo = Node(u"StringFileInfo", kText, 0, {}, {table});

    Bytes translation;
    PutWord(translation, content.languageId);
    PutWord(translation, content.codePage);
    const Bytes var = Node(u"Translation", kBinary, 4, translation, {});
    const Bytes varFileInfo = Node(u"VarFileInfo", kText, 0, {}, {var});

    const Bytes fixed = FixedFileInfo(content);
    return Node(u"VS_VERSION_INFO", kBinary, static_cast<std::uint16_t>(fixed.size()), fixed,
                {stringFileInfo, varFileInfo});
}
