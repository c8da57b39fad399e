/*
 * Checks that `FormatIntelHex` writes a full flash as 16-byte records with one extended linear
 * address record, and that `ParseIntelHex` reads it back byte for byte. Also checks which records
 * and layouts the parser accepts or rejects.
 */
#include <gtest/gtest.h>

#include "IntelHex.h"
#include "SimulatorFixture.h"

namespace {

TEST(SimulatorIntelHex, FullFlashRoundTripsWithOneLinearAddressRecordAt64K) {
    const std::vector<std::uint8_t> memory = RandomBytes(128 * 1024, 1);
    const std::string text = FormatIntelHex(memory);

    // The first data record holds 16 bytes at address 0.
    EXPECT_EQ(text.substr(0, 9), ":10000000");
    // The file ends with the end record; its 11 characters plus the newline make up the last 12.
    EXPECT_EQ(text.substr(text.size() - 12), ":00000001FF\n");
    const std::size_t linear = text.find(":02000004");
    ASSERT_NE(linear, std::string::npos);
    EXPECT_EQ(text.substr(linear, 16), ":020000040001F9\n");
    // Each 16-byte record is 1 + 2 + 4 + 2 + 32 + 2 characters plus a newline, 44 in all. 64 KiB
    // needs 65536 / 16 = 4096 records before the address record.
    EXPECT_EQ(linear, 4096u * 44);  // after the first 64 KiB of 16-byte records
    // No second address record appears anywhere after the first.
    EXPECT_EQ(text.find(":02000004", linear + 1), std::string::npos);

    const MemoryImage image = ParseIntelHex(text, memory.size());
    EXPECT_EQ(image.bytes, memory);
    EXPECT_EQ(image.UsedCount(), memory.size());
}

TEST(SimulatorIntelHex, ReadsSegmentAndLinearAddressesCrLfAndLowerCaseAndStopsAtEnd) {
    // Mixes CRLF and LF endings, a blank line, lower-case data and both address record types.
    // Everything after the end record must be ignored.
    const std::string text =
        ":020000021000EC\r\n"  // segment 0x1000: base 0x10000
        ":02000000abcd86\r\n"  // 0x10000, 0x10001
        "\n"
        ":020000040001F9\n"  // linear 0x10000
        ":01000500EE0C\n"    // 0x10005
        ":00000001FF\n"
        "garbage after the end record\n";
    const MemoryImage image = ParseIntelHex(text, 128 * 1024);
    // Only three bytes are given; the gaps between them stay unused.
    EXPECT_EQ(image.UsedCount(), 3u);
    EXPECT_EQ(image.bytes[0x10000], 0xAB);
    EXPECT_EQ(image.bytes[0x10001], 0xCD);
    EXPECT_EQ(image.bytes[0x10005], 0xEE);
    EXPECT_FALSE(image.used[0x10002]);
}

TEST(SimulatorIntelHex, RejectsMalformedFiles) {
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"wrong checksum", ":0100000011EF\n:00000001FF\n"},
        {"no colon", "0100000011EE\n:00000001FF\n"},
        {"odd digit count", ":0100000011EE0\n:00000001FF\n"},
        {"not hex", ":01000000G1EE\n:00000001FF\n"},
        {"byte count too large", ":0200000011ED\n:00000001FF\n"},
        {"start address record", ":0400000300000000F9\n:00000001FF\n"},
        {"address record of one byte", ":0100000401FA\n:00000001FF\n"},
        {"data beyond a 4 KiB memory", ":01100000AA45\n:00000001FF\n"},
        {"record crossing the end", ":020FFF00AABB8B\n:00000001FF\n"},
        {"no end record", ":0100000011EE\n"},
        {"empty file", ""},
    };
    for (const auto& c : cases) {
        // Every case is parsed into a 4096-byte memory, so address 0x1000 is already out of range.
        EXPECT_THROW(ParseIntelHex(c.text, 4096), HexFormatError) << c.what;
    }
}

}  // namespace
