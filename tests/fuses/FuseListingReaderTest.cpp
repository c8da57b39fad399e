/*
 * Tests ApplyFuseListing, which reads a programmer's text listing line by line into a FuseSet.
 * Each result is compared as the ComposeFuseOptions string. Sets start either all checked or all
 * clear, so a field the listing does not name shows by keeping its starting value. A second test
 * covers lines that stop before a named field's value column, which come back as a
 * FuseListingShortLine carrying the line number and field.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QStringList>

#include "fuses/FuseFieldTable.h"
#include "fuses/FuseListingReader.h"
#include "fuses/FuseOptions.h"

namespace {

// Each box's flag is a pointer to a FuseSet member; setting it to 1 checks the box. SPIEN's null
// flag is skipped.
FuseSet AllChecked() {
    FuseSet fuses;
    for (const FuseBox& box : kFuseBoxes)
        if (box.flag) fuses.*box.flag = 1;
    return fuses;
}

// The composed string of a set, which names every field's value at once.
const QString kAllChecked = ComposeFuseOptions(AllChecked());
const QString kAllClear = ComposeFuseOptions(FuseSet{});

// `start` with the named tokens replaced, e.g. {"sut=2"}.
QString With(const QString& start, const QStringList& tokens) {
    // Matches on the name before '='. A token naming no field in start changes nothing.
    QStringList fields = start.split(',');
    for (const QString& token : tokens)
        for (QString& field : fields)
            if (field.section('=', 0, 0) == token.section('=', 0, 0)) field = token;
    return fields.join(',');
}

// The Text flag turns CR LF into LF on reading, which the CR LF case relies on.
std::optional<FuseListingShortLine> Apply(FuseSet& fuses, const QByteArray& listing) {
    QBuffer buffer;
    buffer.setData(listing);
    buffer.open(QIODevice::ReadOnly | QIODevice::Text);
    return ApplyFuseListing(fuses, buffer);
}

// What the stand-in programmer prints for a fresh controller (fuses E1 99 FD, lock FF).
const QByteArray kFreshListing =
    " BLEV = 1\n EESV = 1\n WDTON = 1\n BODEN = 1\n M103C = 0\n OCDEN = 1\n JTAGEN = 0\n"
    " CKOPT = 1\n BRST = 1\n SUT = 2\n BLB0 = 3\n BLB1 = 3\n BSIZ = 0\n CKSEL = 1\n";
const QString kFreshOptions =
    "blev=1,eesv=1,wdton=1,boden=1,m103c=0,ocden=1,jtagen=0,ckopt=1,brst=1,"
    "sut=2,blb0=3,blb1=3,bsiz=0,cksel=1";

TEST(FuseListing, EachLineSetsTheFieldsItNamesFromTheirFixedColumns) {
    struct Case {
        const char* what;
        QByteArray listing;
        QString start;     // kAllChecked or kAllClear
        QString expected;  // the set composed after the listing
    };
    // Values come from a fixed column per name, not from after the match. In " BLB1 = 3" the value
    // sits at index 8, and in "Lock BLB1 = 2" that index holds the '1' of BLB1, giving blb1=1. A
    // name at index 0 is ignored, even when it appears again later in the line. CKSEL E (1110)
    // leaves only bit 0 at 0, so only CKSEL0 is checked. Lower-case hex is not taken.
    const Case cases[] = {
        {"the stand-in's listing, from clear", kFreshListing, kAllClear, kFreshOptions},
        {"the stand-in's listing, from checked", kFreshListing, kAllChecked, kFreshOptions},
        {"lines ending in CR LF", QByteArray(kFreshListing).replace("\n", "\r\n"), kAllChecked,
         kFreshOptions},
        {"no line end after the last line", " BODEN = 1\n SUT = 1", kAllChecked,
         With(kAllChecked, {"boden=1", "sut=1"})},
        {"name at position 0 is skipped", "BLEV = 1\n", kAllChecked, kAllChecked},
        {"name at position 0 is skipped though it comes again", "BLEV BLEV = 1\n", kAllChecked,
         kAllChecked},
        {"SUT at the third character: column 7 holds a blank", "  SUT = 1\n", kAllChecked,
         With(kAllChecked, {"sut=3"})},
        {"name later in a line: the column, not the match, gives the value", "Lock BLB1 = 2\n",
         kAllChecked, With(kAllChecked, {"blb1=1"})},
        {"single-bit field ending at its column", " BLEV = \n", kAllChecked,
         With(kAllChecked, {"blev=1"})},
        {"two-bit field ending at its column", " SUT = \n", kAllChecked,
         With(kAllChecked, {"sut=3"})},
        {"CKSEL ending at its column", " CKSEL = \n", kAllChecked, kAllChecked},
        {"the same name twice: the last line wins", " SUT = 1\n SUT = 2\n", kAllClear,
         With(kAllClear, {"sut=2"})},
        {"CKSEL in lower case changes nothing", " CKSEL = e\n", kAllChecked, kAllChecked},
        {"CKSEL E checks CKSEL0 alone", " CKSEL = E\n", kAllChecked,
         With(kAllChecked, {"cksel=e"})},
        {"empty listing", "", kAllChecked, kAllChecked},
        {"lines that name nothing", "Fuses of the chip:\n\n  lfuse = 0xE1\n", kAllChecked,
         kAllChecked},
    };
    // A fresh set per case, so no case sees another's changes.
    for (const Case& c : cases) {
        FuseSet fuses = c.start == kAllChecked ? AllChecked() : FuseSet{};
        EXPECT_FALSE(Apply(fuses, c.listing).has_value()) << c.what;
        EXPECT_EQ(ComposeFuseOptions(fuses), c.expected) << c.what;
    }
}

TEST(FuseListing, ALineShorterThanTheValueColumnOfANameItHoldsIsReported) {
    struct Case {
        QByteArray listing;
        int line;
        FuseField field;
    };
    const Case cases[] = {
        {" SUT\n", 1, PartField("sut")},
        {" BLEV = 0\n SUT =\n BRST = 0\n", 2, PartField("sut")},
        {"xCKSEL=E\n", 1, PartField("cksel")},  // 8 characters; CKSEL's value stands at 9
        {" BLEV = 0\n\n JTAGEN =", 3, PartField("jtagen")},
    };
    for (const Case& c : cases) {
        FuseSet fuses;
        const auto shortLine = Apply(fuses, c.listing);
        ASSERT_TRUE(shortLine.has_value()) << c.listing.toStdString();
        EXPECT_EQ(shortLine->lineNumber, c.line) << c.listing.toStdString();
        EXPECT_EQ(shortLine->field, c.field) << c.listing.toStdString();
    }
}

}  // namespace
