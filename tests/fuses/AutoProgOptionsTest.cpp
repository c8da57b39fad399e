/*
 * Checks how the stored autoprogramming profile becomes the fuse and lock assignment lists, and
 * how the profile reads and writes through the user's real settings store. The builder cases fill
 * a fake profile's "Autoprog settings" section, read it with ReadAutoProgProfile and compare the
 * exact text of AutoProgFuseOptions and AutoProgLockOptions. The store test first writes the
 * settings file as raw text, so values the dialog would never store are read too.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <vector>

#include "FakeServices.h"
#include "ScratchDir.h"
#include "fuses/AutoProgOptions.h"
#include "fuses/AutoProgProfile.h"
#include "platform/QtServices.h"

namespace {

struct StoredValue {
    const char* name;
    QString value;  // as the store holds it, which need not be a number
};

struct BuilderCase {
    const char* name;
    std::vector<StoredValue> stored;
    QString fuses;
    QString locks;
};

// Lets gtest name a parameterised case by its name in test output instead of its bytes.
void PrintTo(const BuilderCase& c, std::ostream* out) { *out << c.name; }

// With nothing stored each single-bit field is written "=1"; any non-zero, such as 7, -1 or
// 2147483647, turns it to "=0".
const QString kSingleBitsClear =
    "blev=1,eesv=1,wdton=1,boden=1,m103c=1,ocden=1,jtagen=1,ckopt=1,brst=1,";

class AutoProgBuildersTest : public ::testing::TestWithParam<BuilderCase> {};

TEST_P(AutoProgBuildersTest, TheStoredProfileBecomesTheTwoAssignmentLists) {
    FakeProfile profile;
    for (const StoredValue& value : GetParam().stored)
        profile.values[{"Autoprog settings", value.name}] = value.value;

    EXPECT_EQ(AutoProgFuseOptions(ReadAutoProgProfile(profile)), GetParam().fuses);
    EXPECT_EQ(AutoProgLockOptions(ReadAutoProgProfile(profile)), GetParam().locks);
}

// The four cksel bits fold into one hex digit starting at f, each stored bit clearing its own:
// cksel0 gives e, cksel3 gives 7, all four give 0. Sut and bsiz start at 3 the same way: sut0
// gives 2, sut1 gives 1. A sut or bsiz bit stored as 5 or -1 drops the whole field, as a lock bit
// stored as 2 drops its blb field. The lock mode adds " -l1" or " -l2" only for 1 or 2.
INSTANTIATE_TEST_SUITE_P(
    Profiles, AutoProgBuildersTest,
    ::testing::Values(
        BuilderCase{"Empty", {}, kSingleBitsClear + "bsiz=3,sut=3,cksel=f", "blb0=3,blb1=3"},
        BuilderCase{"EverySingleBitProgrammedWhateverItsSize",
                    {{"blev", "1"},
                     {"eesv", "7"},
                     {"wdton", "-1"},
                     {"boden", "1"},
                     {"m103c", "1"},
                     {"ocden", "1"},
                     {"jtagen", "1"},
                     {"ckopt", "1"},
                     {"brst", "2147483647"}},
                    "blev=0,eesv=0,wdton=0,boden=0,m103c=0,ocden=0,jtagen=0,ckopt=0,brst=0,"
                    "bsiz=3,sut=3,cksel=f",
                    "blb0=3,blb1=3"},
        BuilderCase{"Cksel0",
                    {{"cksel0", "1"}},
                    kSingleBitsClear + "bsiz=3,sut=3,cksel=e",
                    "blb0=3,blb1=3"},
        BuilderCase{"Cksel3",
                    {{"cksel3", "1"}},
                    kSingleBitsClear + "bsiz=3,sut=3,cksel=7",
                    "blb0=3,blb1=3"},
        BuilderCase{"AllCksel",
                    {{"cksel0", "1"}, {"cksel1", "1"}, {"cksel2", "9"}, {"cksel3", "1"}},
                    kSingleBitsClear + "bsiz=3,sut=3,cksel=0",
                    "blb0=3,blb1=3"},
        BuilderCase{
            "Sut0", {{"sut0", "1"}}, kSingleBitsClear + "bsiz=3,sut=2,cksel=f", "blb0=3,blb1=3"},
        BuilderCase{"Sut1AndBsizBoth",
                    {{"sut1", "1"}, {"bsiz0", "1"}, {"bsiz1", "1"}},
                    kSingleBitsClear + "bsiz=0,sut=1,cksel=f",
                    "blb0=3,blb1=3"},
        BuilderCase{"Bsiz1StoredAsFive",
                    {{"bsiz1", "5"}},
                    kSingleBitsClear + "sut=3,cksel=f",
                    "blb0=3,blb1=3"},
        BuilderCase{"SutBitNegative",
                    {{"sut0", "-1"}},
                    kSingleBitsClear + "bsiz=3,cksel=f",
                    "blb0=3,blb1=3"},
        BuilderCase{"Blb12StoredAsTwoWithLockMode1",
                    {{"blb12", "2"}, {"LB", "1"}},
                    kSingleBitsClear + "bsiz=3,sut=3,cksel=f",
                    "blb0=3, -l1"},
        BuilderCase{"Blb02StoredAsTwo",
                    {{"blb02", "2"}},
                    kSingleBitsClear + "bsiz=3,sut=3,cksel=f",
                    "blb1=3"},
        BuilderCase{"BootLocksWithLockMode2",
                    {{"blb01", "1"}, {"blb11", "1"}, {"blb12", "1"}, {"LB", "2"}},
                    kSingleBitsClear + "bsiz=3,sut=3,cksel=f",
                    "blb0=2,blb1=0 -l2"},
        BuilderCase{"LockModeNone",
                    {{"LB", "-1"}},
                    kSingleBitsClear + "bsiz=3,sut=3,cksel=f",
                    "blb0=3,blb1=3"},
        BuilderCase{"LockModeAboveTheList",
                    {{"LB", "3"}},
                    kSingleBitsClear + "bsiz=3,sut=3,cksel=f",
                    "blb0=3,blb1=3"},
        // Text that is no integer reads 0, as a missing value does.
        BuilderCase{"TextWhereANumberBelongs",
                    {{"blev", "yes"}, {"bsiz1", "one"}, {"LB", "2x"}},
                    kSingleBitsClear + "bsiz=3,sut=3,cksel=f",
                    "blb0=3,blb1=3"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AutoProgProfileTest, ValuesWrittenIntoTheUserStoreByOtherMeansAreReadSafely) {
    // Test mode points the standard locations at test folders; it is turned off again at the end.
    QStandardPaths::setTestModeEnabled(true);
    // Another tool edits the user's store file as text.
    const QString storeFile =
        QSettings(QStringLiteral("Vostar"), QCoreApplication::applicationName()).fileName();
    QDir().mkpath(QFileInfo(storeFile).absolutePath());
    // "%20" stands for the blank in the section and key names. "yes" and 99999999999, too large
    // for an int, both read 0, while bsiz1=5 and LB=-1 come back as stored.
    WriteWholeFile(storeFile,
                   "[Autoprog%20settings]\nprog%20fuses=yes\nprog%20locks=99999999999\n"
                   "bsiz1=5\ncksel3=1\nLB=-1\n");
    QtProfile profile;

    const AutoProgProfile read = ReadAutoProgProfile(profile);
    EXPECT_EQ(read.m_progFuses, 0);
    EXPECT_EQ(read.m_progLocks, 0);
    EXPECT_EQ(read.m_fuses.m_bsiz1, 5);
    EXPECT_EQ(read.m_lockMode, -1);
    // With bsiz1 at 5 the bsiz field is left out, and cksel3 alone gives cksel=7.
    EXPECT_EQ(AutoProgFuseOptions(ReadAutoProgProfile(profile)),
              kSingleBitsClear + "sut=3,cksel=7");
    EXPECT_EQ(AutoProgLockOptions(ReadAutoProgProfile(profile)), "blb0=3,blb1=3");

    // A written profile reads back whole, under the names other tools see.
    AutoProgProfile written;
    written.m_progLocks = 1;
    written.m_fuses.m_sut1 = 1;
    written.m_lockMode = 2;
    // A write that succeeds returns true and reads back equal; LB is then read through a fresh
    // QSettings under the key another tool would use.
    EXPECT_TRUE(WriteAutoProgProfile(profile, written));
    EXPECT_EQ(ReadAutoProgProfile(profile), written);
    EXPECT_EQ(QSettings(QStringLiteral("Vostar"), QCoreApplication::applicationName())
                  .value("Autoprog settings/LB")
                  .toInt(),
              2);
    // Empties the store and leaves test mode, so later tests start from a fresh profile.
    QSettings(QStringLiteral("Vostar"), QCoreApplication::applicationName()).clear();
    QStandardPaths::setTestModeEnabled(false);
}

}  // namespace
