/*
 * Exercises the Intel HEX formatter and reader. FormatIntelHex turns a byte vector, or a list of
 * address-and-bytes blocks, into record text. ParseIntelHex, IntelHexReader and ReadIntelHexFile
 * turn text back into a HexImage, whether it arrives whole, in pieces or from a file; the HexImage
 * holds the memory image with used flags and an overlap summary. Round trips check that formatter
 * and reader agree, and hand-built HexRecord lines probe each addressing mode and each error kind
 * with its line. Bad input throws HexFormatError carrying a HexProblem, an unopenable file throws
 * HexFileError, and a last test compares the reader byte for byte with srec_cat.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <cstdio>
#include <random>

#include "HexRecord.h"
#include "ScratchDir.h"
#include "hexfile/IntelHexReader.h"
#include "hexfile/IntelHexWriter.h"

namespace {

using Kind = HexProblem::Kind;
using Bytes = std::vector<std::uint8_t>;

const std::string kEnd = ":00000001FF\n";

Bytes RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    Bytes bytes(size);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    return bytes;
}

// 128 KiB of random data becomes 8192 sixteen-byte records, and the upper address word changes
// only at 0x10000. So exactly one extended linear address record must appear, with upper word
// 0x0001 and checksum F9, the two's complement of 02+04+01 = 07.
TEST(IntelHex, FullFlashRoundTripsWithOneLinearAddressRecordAt64K) {
    const Bytes memory = RandomBytes(128 * 1024, 1);
    const std::string text = FormatIntelHex(memory);

    EXPECT_EQ(text.substr(0, 9), ":10000000");
    EXPECT_EQ(text.substr(text.size() - 12), ":00000001FF\n");
    const std::size_t linear = text.find(":02000004");
    ASSERT_NE(linear, std::string::npos);
    EXPECT_EQ(text.substr(linear, 16), ":020000040001F9\n");
    // Each data line is 1 + 2 + 4 + 2 + 32 + 2 characters plus a newline, which makes 44, and 4096
    // such lines fill 64 KiB.
    EXPECT_EQ(linear, 4096u * 44);  // after the first 64 KiB of 16-byte records
    EXPECT_EQ(text.find(":02000004", linear + 1), std::string::npos);

    const HexImage read = ParseIntelHex(text, memory.size());
    EXPECT_EQ(read.image.bytes, memory);
    EXPECT_EQ(read.image.UsedCount(), memory.size());
    EXPECT_EQ(read.overlaps.bytes, 0u);
}

// Blocks are written in the order given, not sorted. A linear address record appears only when the
// upper 16 bits differ from the last ones written, and no record at all means upper 0. So 0xFFFC's
// six bytes split into four bytes below 0x10000 and two under base 0x0001. 0x10010 reuses that
// base, 0x100 needs 0x0000 again, and every line takes the CrLf ending.
TEST(IntelHex, BlocksSplitAt64KiBAndTakeTheirLineEnd) {
    const std::string text = FormatIntelHex(
        {{0xFFFC, {1, 2, 3, 4, 5, 6}}, {0x10010, {7}}, {0x100, {8}}}, HexLineEnd::CrLf);
    EXPECT_EQ(text,
              ":04FFFC0001020304F7\r\n"
              ":020000040001F9\r\n"
              ":020000000506F3\r\n"
              ":0100100007E8\r\n"
              ":020000040000FA\r\n"
              ":0101000008F6\r\n"
              ":00000001FF\r\n");
}

// A segment record gives base = segment * 16, so 0x1000 means 0x10000. Type 3 and 5 start-address
// records load nothing, blank lines are skipped, lower-case hex is accepted, and text after the
// end record is never parsed.
TEST(IntelHex, ReadsEveryRecordTypeCrLfAndLowerCaseAndStopsAtTheEnd) {
    const std::string text =
        ":020000021000EC\r\n"  // segment 0x1000: base 0x10000
        ":02000000abcd86\r\n"  // 0x10000, 0x10001
        "\n" +
        HexRecord(3, 0, {0x00, 0x00, 0x12, 0x34}) +  // start addresses: nothing to load
        HexRecord(5, 0, {0x00, 0x01, 0x00, 0x00}) +
        ":020000040001F9\n"  // linear 0x10000
        ":01000500EE0C\n"    // 0x10005
        ":00000001FF\n"
        "garbage after the end record\n";
    const MemoryImage image = ParseIntelHex(text, 128 * 1024).image;
    EXPECT_EQ(image.UsedCount(), 3u);
    EXPECT_EQ(image.bytes[0x10000], 0xAB);
    EXPECT_EQ(image.bytes[0x10001], 0xCD);
    EXPECT_EQ(image.bytes[0x10005], 0xEE);
    EXPECT_FALSE(image.used[0x10002]);
}

// A segment (none given: segment 0) holds its offsets inside its 64 KiB; a linear base
// does not.
TEST(IntelHex, OffsetsWrapInsideTheirSegmentButNotPastALinearBase) {
    const struct {
        const char* what;
        std::string text;
        std::vector<std::uint32_t> addresses;
    } cases[] = {
        {"no address record", HexRecord(0, 0xFFFF, {1, 2}) + kEnd, {0xFFFF, 0x0000}},
        {"segment 0x1000",
         HexRecord(2, 0, {0x10, 0x00}) + HexRecord(0, 0xFFFF, {1, 2}) + kEnd,
         {0x1FFFF, 0x10000}},
        {"segment 0x0010",
         HexRecord(2, 0, {0x00, 0x10}) + HexRecord(0, 0xFFFF, {1, 2}) + kEnd,
         {0x100FF, 0x00100}},
        {"linear 0",
         HexRecord(4, 0, {0x00, 0x00}) + HexRecord(0, 0xFFFF, {1, 2}) + kEnd,
         {0xFFFF, 0x10000}},
        {"linear after a segment",
         HexRecord(2, 0, {0x10, 0x00}) + HexRecord(4, 0, {0x00, 0x00}) +
             HexRecord(0, 0xFFFF, {1, 2}) + kEnd,
         {0xFFFF, 0x10000}},
    };
    // Each case writes 1 at offset 0xFFFF and 2 at the byte after it. Under a segment, the second
    // offset wraps to 0x0000 of the same segment: segment 0x0010 has base 0x100, giving 0x100FF
    // then 0x00100. Under a linear base it carries on to 0x10000, and a linear record replaces an
    // earlier segment base.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const MemoryImage image = ParseIntelHex(c.text, 0x20000).image;
        EXPECT_EQ(image.UsedCount(), 2u);
        EXPECT_EQ(image.bytes[c.addresses[0]], 1);
        EXPECT_EQ(image.bytes[c.addresses[1]], 2);
    }
}

TEST(IntelHex, OverlappingRecordsAreTakenTheLaterOneWinningAndReported) {
    const std::string text =
        HexRecord(0, 0x10, {1, 2, 3}) + HexRecord(0, 0x20, {4}) + HexRecord(0, 0x11, {9, 8}) + kEnd;
    const HexImage read = ParseIntelHex(text, 4096);
    EXPECT_EQ(read.image.bytes[0x10], 1);
    EXPECT_EQ(read.image.bytes[0x11], 9);
    EXPECT_EQ(read.image.bytes[0x12], 8);
    EXPECT_EQ(read.image.UsedCount(), 4u);
    EXPECT_EQ(read.overlaps.bytes, 2u);
    EXPECT_EQ(read.overlaps.firstLine, 3u);
    EXPECT_EQ(read.overlaps.firstAddress, 0x11u);
}

TEST(IntelHex, SaysWhatIsWrongAndOnWhichLine) {
    const struct {
        const char* what;
        std::string text;
        Kind kind;
        std::size_t line;
    } cases[] = {
        {"wrong checksum", ":0100000011EE\n\n:0100000011EF\n" + kEnd, Kind::WrongChecksum, 3},
        {"no colon", "0100000011EE\n" + kEnd, Kind::NotARecord, 1},
        {"a text file", "Версия 02.03\r\nпрограмма котла\r\n", Kind::NotARecord, 1},
        {"odd digit count", ":0100000011EE0\n" + kEnd, Kind::NotHex, 1},
        {"not hex", ":01000000G1EE\n" + kEnd, Kind::NotHex, 1},
        {"byte count too large", ":0200000011ED\n" + kEnd, Kind::WrongLength, 1},
        {"record too short", ":00000001\n", Kind::WrongLength, 1},
        {"longer than any record", ":" + std::string(2000, '0') + "\n", Kind::LineTooLong, 1},
        {"junk without a line end", std::string(100000, '\0'), Kind::NotARecord, 1},
        {"unknown record type", HexRecord(6, 0, {}) + kEnd, Kind::UnknownType, 1},
        {"start address record of two bytes", HexRecord(3, 0, {0, 0}) + kEnd, Kind::BadStartRecord,
         1},
        {"address record of one byte", HexRecord(4, 0, {1}) + kEnd, Kind::BadAddressRecord, 1},
        {"data beyond a 4 KiB memory", HexRecord(0, 0x1000, {0xAA}) + kEnd, Kind::BeyondMemory, 1},
        {"record crossing the end", HexRecord(0, 0x0FFF, {0xAA, 0xBB}) + kEnd, Kind::BeyondMemory,
         1},
        {"beyond by a linear base",
         HexRecord(0, 0, {1}) + HexRecord(4, 0, {0, 2}) + HexRecord(0, 0, {1}), Kind::BeyondMemory,
         3},
        {"no end record", HexRecord(0, 0, {1}) + HexRecord(0, 1, {2}), Kind::NoEndRecord, 2},
        {"truncated in the last record", HexRecord(0, 0, {1}) + ":0100010002", Kind::WrongLength,
         2},
        {"empty file", "", Kind::NoEndRecord, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            ParseIntelHex(c.text, 4096);
            ADD_FAILURE() << "accepted";
        } catch (const HexFormatError& error) {
            EXPECT_EQ(error.Problem().kind, c.kind) << error.what();
            EXPECT_EQ(error.Problem().line, c.line) << error.what();
        }
    }
}

// The text is fed 7 characters at a time, so records and CrLf pairs are cut at arbitrary points.
// Feed returns true while it wants more input and false once the end record is read, which for
// this text happens only with the final piece.
TEST(IntelHex, ReadsPieceByPieceAsWholeAndStopsFeedingAtTheEnd) {
    const Bytes memory = RandomBytes(8192, 3);
    const std::string text = FormatIntelHex({{0, memory}}, HexLineEnd::CrLf);
    IntelHexReader reader(8192);
    for (std::size_t at = 0; at < text.size(); at += 7) {
        const bool more = reader.Feed(std::string_view(text).substr(at, 7));
        EXPECT_EQ(more, at + 7 < text.size()) << at;
    }
    EXPECT_EQ(reader.Finish().image.bytes, memory);

    // Whatever follows the end record is never looked at, however much of it there is.
    IntelHexReader ended(16);
    EXPECT_FALSE(ended.Feed(kEnd + std::string(1000, 'x')));
    EXPECT_FALSE(ended.Feed(std::string(1000, 'x')));
    EXPECT_EQ(ended.Finish().image.UsedCount(), 0u);
}

TEST(IntelHex, AFileOfJunkFailsAtItsFirstLineAndAMissingFileCannotBeOpened) {
    ScratchDir scratch;
    const std::string junk = scratch.File("junk.hex").toStdString();
    {
        std::FILE* file = std::fopen(junk.c_str(), "wb");
        const std::string block(1 << 20, 'z');
        for (int i = 0; i < 64; ++i) std::fwrite(block.data(), 1, block.size(), file);
        std::fclose(file);
    }
    try {
        ReadIntelHexFile(junk, 4096);
        ADD_FAILURE() << "accepted";
    } catch (const HexFormatError& error) {
        EXPECT_EQ(error.Problem().kind, Kind::NotARecord);
        EXPECT_EQ(error.Problem().line, 1u);
        EXPECT_EQ(std::string(error.what()).substr(0, 8), "line 1: ");
    }
    // A file that cannot be opened throws HexFileError, a different type from the format errors
    // above.
    EXPECT_THROW(ReadIntelHexFile(scratch.File("missing.hex").toStdString(), 4096), HexFileError);
}

// srec_cat -multiple takes a file as the format defines it, overlaps the later record
// winning; it and the reader must agree byte for byte.
TEST(IntelHex, AgreesWithSrecCat) {
    ASSERT_STRNE(SREC_CAT_PATH, "") << "srec_cat is missing; scripts/setup installs srecord";
    ScratchDir scratch;
    // The record at 0x0002 rewrites one of the first four bytes. Segment 0x1000 at offset 0xFFFE
    // wraps its four bytes to 0x1FFFE, 0x1FFFF, 0x10000 and 0x10001. Linear 0x0001 at offset
    // 0xFFFE puts three bytes at 0x1FFFE to 0x20000, rewriting two of them, for three overlapping
    // bytes in all. The formatted block emits no address record, so its 600 bytes land at 0x10100.
    const std::string text = HexRecord(0, 0x0000, {1, 2, 3, 4}) + HexRecord(0, 0x0002, {9}) +
                             HexRecord(3, 0, {0x00, 0x00, 0x00, 0x00}) +
                             HexRecord(2, 0, {0x10, 0x00}) + HexRecord(0, 0xFFFE, {5, 6, 7, 8}) +
                             HexRecord(4, 0, {0x00, 0x01}) + HexRecord(0, 0xFFFE, {10, 11, 12}) +
                             HexRecord(5, 0, {0x00, 0x00, 0x01, 0x00}) +
                             FormatIntelHex({{0x00100, RandomBytes(600, 4)}}, HexLineEnd::CrLf);
    WriteWholeFile(scratch.File("mixed.hex"), QByteArray::fromStdString(text));
    QProcess srec;
    srec.setWorkingDirectory(scratch.Path());
    // srec_cat fills every unloaded byte from 0 to 0x20010 with 0xFF, so equality also requires
    // the reader's unused bytes to read 0xFF.
    srec.start(SREC_CAT_PATH, {"-multiple", "mixed.hex", "-intel", "-fill", "0xFF", "0", "0x20010",
                               "-o", "mixed.bin", "-binary"});
    ASSERT_TRUE(srec.waitForFinished(20000));
    ASSERT_EQ(srec.exitCode(), 0) << srec.readAllStandardError().toStdString();

    const QByteArray expected = ReadWholeFile(scratch.File("mixed.bin"));
    const HexImage read = ParseIntelHex(text, 0x20010);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(read.image.bytes.data()),
                         static_cast<qsizetype>(read.image.bytes.size())),
              expected);
    EXPECT_EQ(read.overlaps.bytes, 3u);
}

}  // namespace
