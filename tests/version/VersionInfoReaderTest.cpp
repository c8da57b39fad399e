/*
 * Checks that the version reader returns the product version from a `.qor_version` section of an
 * ELF file, and nothing for damaged or unsuitable input. Helpers build a version block with
 * BuildVersionBlock and wrap it in a hand-made little-endian ELF image of either class. They then
 * write it to a file named qor in the scratch directory, which the fixture makes current for each
 * test. Each bad-file case starts from a good image or block and changes one header field or one
 * node word, so each case reaches a single check in the reader.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "version/ElfSection.h"
#include "version/VersionBlock.h"
#include "version/VersionInfoReader.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// ProductVersion here equals the fixed versions below and the result every good-file test expects.
constexpr VersionString kStrings[] = {
    {u"FileDescription", u"test program"},
    {u"FileVersion", u"2, 5, 0, 772"},
    {u"ProductName", u"qor Application"},
    {u"ProductVersion", u"2, 5, 0, 772"},
};

Bytes Block(std::u16string_view table = u"040904B0",
            std::span<const VersionString> strings = kStrings) {
    return BuildVersionBlock({.fileVersion = {2, 5, 0, 772},
                              .productVersion = {2, 5, 0, 772},
                              .stringTable = table,
                              .languageId = 0x0409,
                              .codePage = 0x04B0,
                              .strings = strings});
}

// Where the node with the given key starts in a block.
std::size_t NodeAt(const Bytes& block, std::u16string_view key) {
    Bytes pattern;
    for (char16_t c : key)
        pattern.insert(pattern.end(), {std::uint8_t(c & 0xFF), std::uint8_t(c >> 8)});
    const auto found = std::search(block.begin(), block.end(), pattern.begin(), pattern.end());
    EXPECT_NE(found, block.end());
    // A node begins with three 16-bit words before its UTF-16LE key, so the key starts 6 bytes
    // past the node; the first match is taken.
    return static_cast<std::size_t>(found - block.begin()) - 6;
}

void PutLittle(Bytes& bytes, std::size_t at, std::uint64_t value, std::size_t width) {
    // Grows the buffer when the field lies past its end, so a field can be written beyond the
    // current size.
    if (bytes.size() < at + width) bytes.resize(at + width);
    for (std::size_t i = 0; i < width; ++i) bytes[at + i] = std::uint8_t(value >> (8 * i));
}

Bytes WithWord(Bytes block, std::size_t at, std::uint16_t value) {
    PutLittle(block, at, value, 2);
    return block;
}

struct TestSection {
    std::string name;
    Bytes contents;
    std::optional<std::uint64_t> offset;  // what the header claims, when not the truth
    std::optional<std::uint64_t> size;
};

// A small little-endian ELF file: header, section contents, name table, section headers.
Bytes ElfImage(bool is64, const std::vector<TestSection>& sections) {
    // Header size, section-header entry size and the width of offset and size fields differ by ELF
    // class: 64, 64 and 8 for 64-bit, or 52, 40 and 4 for 32-bit.
    const std::size_t headerSize = is64 ? 64 : 52, entrySize = is64 ? 64 : 40, width = is64 ? 8 : 4;
    Bytes image(headerSize);
    // Magic, then class (2 for 64-bit, 1 for 32-bit), data encoding 1 for little-endian and
    // version 1; the rest of the header stays zero until the fields at the end are filled in.
    const std::uint8_t ident[] = {0x7F, 'E', 'L', 'F', std::uint8_t(is64 ? 2 : 1), 1, 1};
    std::copy(std::begin(ident), std::end(ident), image.begin());

    struct Placed {
        std::uint32_t name;
        std::uint64_t offset, size;
    };
    std::vector<Placed> placed;
    // The name table starts with a zero byte, so offset 0 names the empty string and every real
    // name gets a nonzero offset.
    Bytes names(1, 0);
    // Records the name's offset in the table, and the file offset and length where the contents
    // are appended, then appends both.
    auto place = [&](const std::string& name, const Bytes& contents) {
        placed.push_back({std::uint32_t(names.size()), image.size(), contents.size()});
        names.insert(names.end(), name.begin(), name.end());
        names.push_back(0);
        image.insert(image.end(), contents.begin(), contents.end());
    };
    for (const TestSection& section : sections) {
        place(section.name, section.contents);
        // Overrides apply after placing, so the contents still sit at their true place while the
        // header claims otherwise.
        if (section.offset) placed.back().offset = *section.offset;
        if (section.size) placed.back().size = *section.size;
    }
    names.insert(names.end(), {'.', 's', 'h', 's', 't', 'r', 't', 'a', 'b', 0});
    // The name table names itself: its name starts 10 bytes from the end, the 9 characters of
    // ".shstrtab" plus the terminator.
    placed.push_back({std::uint32_t(names.size() - 10), image.size(), names.size()});
    image.insert(image.end(), names.begin(), names.end());

    const std::size_t table = image.size();
    // Placed section i goes in entry i + 1.
    image.resize(table + entrySize * (placed.size() + 1));  // entry 0 stays empty
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const std::size_t at = table + entrySize * (i + 1);
        PutLittle(image, at, placed[i].name, 4);
        PutLittle(image, at + 4, i + 1 == placed.size() ? 3 : 1, 4);  // string table, or data
        // Offset and size fields sit at 24 and 32 in a 64-bit entry, or at 16 and 20 in a 32-bit
        // one.
        PutLittle(image, at + (is64 ? 24 : 16), placed[i].offset, width);
        PutLittle(image, at + (is64 ? 32 : 20), placed[i].size, width);
    }
    // Section-header table offset, entry size, entry count including the null entry, and the index
    // of the name table, which is the last entry.
    PutLittle(image, is64 ? 0x28 : 0x20, table, width);
    PutLittle(image, is64 ? 0x3A : 0x2E, entrySize, 2);
    PutLittle(image, is64 ? 0x3C : 0x30, placed.size() + 1, 2);
    PutLittle(image, is64 ? 0x3E : 0x32, placed.size(), 2);
    return image;
}

Bytes ElfWithBlock(const Bytes& block, bool is64 = true) {
    // The version section follows a filler section, so it is not the first section after the null
    // entry.
    return ElfImage(is64, {{".text", Bytes(40, 0x90), {}, {}}, {".qor_version", block, {}, {}}});
}

std::optional<QString> VersionOfFile(const Bytes& content) {
    // A relative name, so the file lands in the scratch directory the fixture made current.
    WriteWholeFile("qor", QByteArray(reinterpret_cast<const char*>(content.data()),
                                     static_cast<qsizetype>(content.size())));
    return VersionInfoReader("qor").GetProductVersion();
}

class VersionInfoReaderTest : public ::testing::Test {
protected:
    ScratchDir scratch;
};

}  // namespace

TEST_F(VersionInfoReaderTest, TheBuiltProgramCarriesItsVersion) {
    EXPECT_EQ(VersionInfoReader(QStringLiteral(QOR_EXECUTABLE)).GetProductVersion(),
              QString("2, 5, 0, 772"));
}

TEST_F(VersionInfoReaderTest, ReadsTheBlockFromBothClassesOfElfFile) {
    Bytes padded = Block();
    padded.resize(padded.size() + 32);  // sections may be padded after the block
    for (const Bytes& file :
         {ElfWithBlock(Block(), true), ElfWithBlock(Block(), false), ElfWithBlock(padded, true)})
        EXPECT_EQ(VersionOfFile(file), QString("2, 5, 0, 772"));
}

struct BadFile {
    const char* name;
    Bytes content;
};

// Prints only the case name, so gtest messages do not dump the whole byte content.
void PrintTo(const BadFile& file, std::ostream* out) { *out << file.name; }

class BadFileTest : public VersionInfoReaderTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadFileTest, GivesNoVersion) { EXPECT_EQ(VersionOfFile(GetParam().content), std::nullopt); }

std::vector<BadFile> BadFiles() {
    const Bytes block = Block();
    const Bytes good = ElfWithBlock(block);
    constexpr VersionString kWithoutProductVersion[] = {{u"FileVersion", u"2, 5, 0, 772"}};
    constexpr VersionString kEmptyProductVersion[] = {{u"ProductVersion", u""}};
    const std::size_t table = NodeAt(block, u"040904B0");
    const std::size_t product = NodeAt(block, u"ProductVersion");
    const std::size_t first = NodeAt(block, u"FileDescription");

    Bytes bigEndian = good;
    // Byte 5 is the data-encoding field; 2 marks big-endian.
    bigEndian[5] = 2;
    Bytes badNameIndex = good;
    // Offset 0x3E holds the 64-bit name-table index; 200 is far past the four entries (null,
    // .text, .qor_version, .shstrtab).
    PutLittle(badNameIndex, 0x3E, 200, 2);
    Bytes manyEntries = good;
    // Offset 0x3C holds the entry count; 0xFFFE entries of 64 bytes reach far past the end of this
    // small file.
    PutLittle(manyEntries, 0x3C, 0xFFFE, 2);

    // Cutting the 64-bit image at 64 bytes keeps just its header. An offset of 1 << 40 or a size
    // of 1 << 32 lies past the file. The root length becomes block size + 8, and 0xFFF0 overruns
    // the string table's parent. ProductVersion's value length of 0x400 overruns its node, and 'X'
    // replaces the root key's first character. The last case keys the table 041904B0 while
    // languageId stays 0x0409.
    return {
        {"empty", {}},
        {"text", Bytes{'#', '!', '/', 'b', 'i', 'n', '/', 's', 'h', '\n'}},
        {"elf_header_only", Bytes(good.begin(), good.begin() + 64)},
        {"big_endian", bigEndian},
        {"name_index_out_of_range", badNameIndex},
        {"table_past_end", manyEntries},
        {"no_version_section", ElfImage(true, {{".text", Bytes(40, 0x90), {}, {}}})},
        {"section_past_end", ElfImage(true, {{".qor_version", block, 1ull << 40, {}}})},
        {"section_longer_than_file", ElfImage(true, {{".qor_version", block, {}, 1ull << 32}})},
        {"block_truncated", ElfWithBlock(Bytes(block.begin(), block.begin() + block.size() / 2))},
        {"root_longer_than_block", ElfWithBlock(WithWord(block, 0, block.size() + 8))},
        {"child_past_parent", ElfWithBlock(WithWord(block, table, 0xFFF0))},
        {"zero_length_node", ElfWithBlock(WithWord(block, first, 0))},
        {"value_past_node", ElfWithBlock(WithWord(block, product + 2, 0x400))},
        {"wrong_root_key", ElfWithBlock(WithWord(block, 6, 'X'))},
        {"no_product_version", ElfWithBlock(Block(u"040904B0", kWithoutProductVersion))},
        {"empty_product_version", ElfWithBlock(Block(u"040904B0", kEmptyProductVersion))},
        {"other_language", ElfWithBlock(Block(u"041904B0"))},
    };
}

// Each instance is named by its case name, so a failure shows which damaged file it was.
INSTANTIATE_TEST_SUITE_P(Files, BadFileTest, ::testing::ValuesIn(BadFiles()),
                         [](const auto& info) { return std::string(info.param.name); });

// A missing path, a FIFO and a directory are tried under the same name; none of them is a regular
// file.
TEST_F(VersionInfoReaderTest, NoRegularFileGivesNoVersionWithoutWaiting) {
    EXPECT_EQ(VersionInfoReader("qor").GetProductVersion(), std::nullopt);  // missing
    ASSERT_EQ(::mkfifo("qor", 0600), 0);  // a reader that waited for a writer would hang here
    EXPECT_EQ(VersionInfoReader("qor").GetProductVersion(), std::nullopt);
    QFile::remove("qor");
    // Removing the FIFO frees the name for the directory.
    QDir().mkdir("qor");
    EXPECT_EQ(VersionInfoReader("qor").GetProductVersion(), std::nullopt);
}
