/*
 * Checks how a FuseSet of box flags becomes the programmer's options string and back.
 * ComposeFuseOptions turns all flags into comma-separated name=value tokens, AppendFuseToken
 * writes one such token, DecodeFuseValue applies one character to one field, and kFuseBoxes ties
 * each dialog box to its flag. The cases show that a checked box clears its bit, so an empty
 * FuseSet composes every field at its highest value. Grouped fields such as sut or cksel own one
 * flag per bit, and their value is written as one lower-case hex digit.
 */
#include <gtest/gtest.h>

#include <QString>
#include <cctype>
#include <string>
#include <vector>

#include "fuses/FuseFieldTable.h"
#include "fuses/FuseOptions.h"

namespace {

// What an empty FuseSet composes to: nothing is checked, so each one-bit field is 1 and each
// grouped field has all its bits set, e.g. sut=3 for two bits and cksel=f for four.
const QString kAllClear =
    "blev=1,eesv=1,wdton=1,boden=1,m103c=1,ocden=1,jtagen=1,ckopt=1,brst=1,"
    "sut=3,blb0=3,blb1=3,bsiz=3,cksel=f";
const QString kAllChecked =
    "blev=0,eesv=0,wdton=0,boden=0,m103c=0,ocden=0,jtagen=0,ckopt=0,brst=0,"
    "sut=0,blb0=0,blb1=0,bsiz=0,cksel=0";

// Sets each of the 21 flags listed here to 1; the box table test compares its result with this
// set, so a flag missing here makes that test fail.
FuseSet AllChecked() {
    FuseSet fuses;
    for (std::int32_t* flag :
         {&fuses.m_blev,   &fuses.m_eesv,   &fuses.m_boden,  &fuses.m_m103c,  &fuses.m_wdton,
          &fuses.m_brst,   &fuses.m_ckopt,  &fuses.m_jtagen, &fuses.m_ocden,  &fuses.m_blb01,
          &fuses.m_blb02,  &fuses.m_blb11,  &fuses.m_blb12,  &fuses.m_bsiz0,  &fuses.m_bsiz1,
          &fuses.m_cksel0, &fuses.m_cksel1, &fuses.m_cksel2, &fuses.m_cksel3, &fuses.m_sut0,
          &fuses.m_sut1})
        *flag = 1;
    return fuses;
}

// Both cases compare the whole string, so the order of the tokens and the absence of a comma after
// the last one are checked too.
TEST(ComposeFuseOptions, AllClearAndAllCheckedComposeExactly) {
    EXPECT_EQ(ComposeFuseOptions(FuseSet{}), kAllClear);
    EXPECT_EQ(ComposeFuseOptions(AllChecked()), kAllChecked);
}

// Boxes checked alone, set through the FuseSet members, and the token that changes.
TEST(ComposeFuseOptions, GroupedFieldValuesFollowTheCheckedBits) {
    // Each case checks some flags alone and names the token of kAllClear they replace and the
    // token expected in its place.
    struct Case {
        std::vector<std::int32_t FuseSet::*> checked;
        const char* clearToken;
        const char* expectedToken;
    };
    // A checked flag clears its own bit: sut0 owns bit 0, so sut=3 becomes 2, and sut1 owns bit 1,
    // giving 1. Checking cksel1 and cksel2 together clears bits 1 and 2 of f, 1111 to 1001, which
    // is 9. The cksel tokens carry no comma because cksel ends the string.
    const std::vector<Case> cases = {
        {{&FuseSet::m_sut0}, "sut=3,", "sut=2,"},
        {{&FuseSet::m_sut1}, "sut=3,", "sut=1,"},
        {{&FuseSet::m_bsiz0}, "bsiz=3,", "bsiz=2,"},
        {{&FuseSet::m_bsiz1}, "bsiz=3,", "bsiz=1,"},
        {{&FuseSet::m_blb01}, "blb0=3,", "blb0=2,"},
        {{&FuseSet::m_blb02}, "blb0=3,", "blb0=1,"},
        {{&FuseSet::m_blb11}, "blb1=3,", "blb1=2,"},
        {{&FuseSet::m_blb12}, "blb1=3,", "blb1=1,"},
        {{&FuseSet::m_cksel0}, "cksel=f", "cksel=e"},
        {{&FuseSet::m_cksel3}, "cksel=f", "cksel=7"},
        {{&FuseSet::m_cksel1, &FuseSet::m_cksel2}, "cksel=f", "cksel=9"},
        {{&FuseSet::m_brst}, "brst=1,", "brst=0,"},
    };
    for (const Case& c : cases) {
        FuseSet fuses;
        for (auto flag : c.checked) fuses.*flag = 1;
        QString expected = kAllClear;
        // The expected string is kAllClear with only that token swapped, so a change to any other
        // field also fails the comparison.
        expected.replace(c.clearToken, c.expectedToken);
        EXPECT_EQ(ComposeFuseOptions(fuses), expected) << c.expectedToken;
    }
}

TEST(AppendFuseToken, WritesTheCommaOnlyWhenAsked) {
    QString options;
    // The first call leaves a trailing comma for the next token; the second ends the string the
    // way the last field of a composed string does.
    AppendFuseToken(options, PartField("blb0"), '3', FuseTokenEnd::Comma);
    AppendFuseToken(options, PartField("blb1"), '2', FuseTokenEnd::NoComma);
    EXPECT_EQ(options, "blb0=3,blb1=2");
}

// Every box with a flag owns a different FuseSet member; SPIEN is only shown.
TEST(FuseBoxTable, CoversEveryFlagOnceAndShowsSpienOnly) {
    FuseSet fromTable;
    for (const FuseBox& box : kFuseBoxes) {
        // The SPIEN entry is found by its box id and must carry neither flag nor field; it is
        // skipped so the checks below never dereference its null flag.
        if (box.boxId == 1035) {
            EXPECT_EQ(box.label, "SPIEN");
            EXPECT_EQ(box.flag, nullptr);
            EXPECT_FALSE(box.field.has_value());
            continue;
        }
        // ASSERT ends the test at the first box without a flag, before the member pointer is
        // dereferenced below.
        ASSERT_NE(box.flag, nullptr) << box.label;
        // The member must still be 0 here; a 1 means an earlier box already set the same member.
        EXPECT_EQ(fromTable.*box.flag, 0) << box.label << " shares a flag";
        fromTable.*box.flag = 1;
    }
    // Equality with AllChecked shows that the boxes together set every flag AllChecked sets, no
    // fewer.
    EXPECT_EQ(fromTable, AllChecked());
    // Even with every box checked no spien token appears, in either letter case.
    EXPECT_FALSE(ComposeFuseOptions(fromTable).contains("spien", Qt::CaseInsensitive));
}

TEST(DecodeFuseValue, AppliesOneCharacterToItsFieldOnly) {
    struct Case {
        FuseField field;
        QChar value;
        FuseSet before;
        // changes lists the members expected to differ from before after the decode, with their
        // new values; an empty list means the set must stay as it was.
        std::vector<std::pair<std::int32_t FuseSet::*, std::int32_t>> changes;
    };
    FuseSet allChecked = AllChecked();
    FuseSet cksel0Checked;
    cksel0Checked.m_cksel0 = 1;
    // From the cases: a digit or upper-case letter sets each flag to the inverse of its bit, so
    // 'E' (1110) checks only cksel0. For cksel a lower-case 'e' or a space changes nothing, while
    // for sut '3', 'A', a space and '4' all leave both boxes unchecked. One-bit fields are checked
    // by '0', while '1', '2' and a null QChar uncheck them.
    const std::vector<Case> cases = {
        {PartField("cksel"), 'E', FuseSet{}, {{&FuseSet::m_cksel0, 1}}},
        {PartField("cksel"), 'e', FuseSet{}, {}},
        {PartField("cksel"), 'e', allChecked, {}},
        {PartField("cksel"), ' ', allChecked, {}},
        {PartField("cksel"),
         '0',
         FuseSet{},
         {{&FuseSet::m_cksel0, 1},
          {&FuseSet::m_cksel1, 1},
          {&FuseSet::m_cksel2, 1},
          {&FuseSet::m_cksel3, 1}}},
        {PartField("cksel"),
         'F',
         allChecked,
         {{&FuseSet::m_cksel0, 0},
          {&FuseSet::m_cksel1, 0},
          {&FuseSet::m_cksel2, 0},
          {&FuseSet::m_cksel3, 0}}},
        {PartField("sut"), '3', allChecked, {{&FuseSet::m_sut0, 0}, {&FuseSet::m_sut1, 0}}},
        {PartField("sut"), 'A', allChecked, {{&FuseSet::m_sut0, 0}, {&FuseSet::m_sut1, 0}}},
        {PartField("sut"), ' ', allChecked, {{&FuseSet::m_sut0, 0}, {&FuseSet::m_sut1, 0}}},
        {PartField("sut"), '4', allChecked, {{&FuseSet::m_sut0, 0}, {&FuseSet::m_sut1, 0}}},
        {PartField("bsiz"), '0', FuseSet{}, {{&FuseSet::m_bsiz0, 1}, {&FuseSet::m_bsiz1, 1}}},
        {PartField("blb0"), '1', FuseSet{}, {{&FuseSet::m_blb02, 1}}},
        {PartField("blb1"), '2', FuseSet{}, {{&FuseSet::m_blb11, 1}}},
        {PartField("blev"), '0', FuseSet{}, {{&FuseSet::m_blev, 1}}},
        {PartField("jtagen"), '1', allChecked, {{&FuseSet::m_jtagen, 0}}},
        {PartField("ocden"), '2', allChecked, {{&FuseSet::m_ocden, 0}}},
        {PartField("eesv"), QChar(), allChecked, {{&FuseSet::m_eesv, 0}}},
    };
    for (const Case& c : cases) {
        // Both copies start from the same set, so any member the decode touches outside changes
        // makes the comparison fail.
        FuseSet fuses = c.before;
        FuseSet expected = c.before;
        for (const auto& [flag, value] : c.changes) expected.*flag = value;
        DecodeFuseValue(fuses, c.field, c.value);
        EXPECT_EQ(fuses, expected)
            << "field " << c.field.index << " value '" << QString(c.value).toStdString() << "'";
    }
}

// Every value a field can take survives a decode and a compose, letters then in lower case.
TEST(DecodeFuseValue, RoundTripsEveryValueOfEveryField) {
    for (FuseField field : kFuseFields) {
        const std::string_view name = field.Info().name;
        // Two to the number of flags the field owns: 16 values for the four cksel flags, 2 for a
        // one-bit field.
        const int values = 1 << FuseFieldFlags(field).size();
        for (int value = 0; value < values; ++value) {
            const char upper = "0123456789ABCDEF"[value];
            const char lower = char(std::tolower(upper));
            // Odd values start from all checked and even ones from clear, so in every case at
            // least the lowest bit must change and a decode that left flags as they were fails.
            FuseSet fuses = value % 2 ? AllChecked() : FuseSet{};
            DecodeFuseValue(fuses, field, QLatin1Char(upper));
            // Commas at both ends let the token, framed by commas too, match a whole field even
            // when that field comes first or last.
            const QString composed = "," + ComposeFuseOptions(fuses) + ",";
            const QString token = QString(",%1=%2,")
                                      .arg(QLatin1String(name.data(), name.size()))
                                      .arg(QLatin1Char(lower));
            EXPECT_TRUE(composed.contains(token))
                << composed.toStdString() << " lacks " << token.toStdString();
        }
    }
}

}  // namespace
