/*
 * Tests FormatCsvRecord and ParseCsvRecords. Formatting quotes fields that hold commas, quotes or
 * line breaks, and doubles any inner quote. Parsing returns each record's fields with the physical
 * line it starts on, and stops at the first malformed record with a fault text and faultLine.
 */
#include <gtest/gtest.h>

#include "journal/CsvRecords.h"

namespace {

TEST(CsvRecords, FieldsWithCommasQuotesAndLineBreaksComeBackAsTheyWere) {
    const QStringList awkward{"plain",       "a,b",  "say \"да\"", "two\r\nlines", "",
                              "lone\nfeed", "\"",   " | ",        "Настройки, \"копия\""};
    const QByteArray text = FormatCsvRecord(awkward) + FormatCsvRecord({"x"});
    // Plain and empty fields stay bare, a field with a comma is quoted, and each quote inside a
    // quoted field is doubled.
    EXPECT_TRUE(text.startsWith("plain,\"a,b\",\"say \"\"да\"\"\",\"two\r\nlines\",,"));
    const CsvRecords parsed = ParseCsvRecords(text);
    ASSERT_FALSE(parsed.faultLine) << parsed.fault.toStdString();
    ASSERT_EQ(parsed.records.size(), 2u);
    EXPECT_EQ(parsed.records[0].fields, awkward);
    EXPECT_EQ(parsed.records[0].line, 1);
    // The two quoted line breaks count: the second record begins on the file's fourth line.
    EXPECT_EQ(parsed.records[1].line, 4);
    EXPECT_EQ(parsed.records[1].fields, QStringList{"x"});
}

struct Damaged {
    const char* name;
    QByteArray text;
    std::size_t goodRecords;
    int faultLine;
};

TEST(CsvRecords, ReadingStopsAtTheFirstMalformedRecordAndSaysItsLine) {
    const Damaged cases[] = {
        {"quote never closed", "a,b\r\nc,\"d\r\n", 1, 2},
        {"quote inside a bare field", "a,b\r\nc,d\"e\r\nf,g\r\n", 1, 2},
        {"text after a closing quote", "a\r\n\"b\"x,c\r\n", 1, 2},
        {"carriage return alone", "a\rb\r\n", 0, 1},
        {"not UTF-8", "a\r\nb\r\n\xff\xfe\r\n", 2, 3},
        {"after a quoted line break", "\"a\nb\",c\r\nd\"\r\n", 1, 3},
    };
    for (const Damaged& c : cases) {
        SCOPED_TRACE(c.name);
        const CsvRecords parsed = ParseCsvRecords(c.text);
        EXPECT_EQ(parsed.records.size(), c.goodRecords);
        EXPECT_EQ(parsed.faultLine, c.faultLine);
        EXPECT_FALSE(parsed.fault.isEmpty());
    }
}

TEST(CsvRecords, BareLineFeedsAndAMissingLastLineEndStillRead) {
    // A bare LF ends a record just as CrLf does, and a last record with no line end is still
    // returned.
    const CsvRecords parsed = ParseCsvRecords("a,b\nc,d");
    ASSERT_FALSE(parsed.faultLine);
    ASSERT_EQ(parsed.records.size(), 2u);
    EXPECT_EQ(parsed.records[1].fields, QStringList({"c", "d"}));
}

}  // namespace
