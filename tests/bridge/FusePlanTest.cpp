#include <gtest/gtest.h>

#include <sstream>

#include "FusePlan.h"
#include "programmer-contract/CommandLine.h"

namespace {

ProgrammerRequest Request(const std::string& options) {
    std::istringstream in("+mega128 " + options);
    std::vector<std::string> args;
    for (std::string word; in >> word;) args.push_back(word);
    return ParseCommandLine(args, kMega128);
}

const char* const kUpdateFuses =
    "-fsut=1,boden=0,blev=0,ocden=1,cksel=F,jtagen=1,ckopt=0,eesv=1,bsiz=3,brst=1,m103c=1,wdton=1";

TEST(FusePlan, FieldsAreAppliedToTheBytesAsRead) {
    const struct {
        std::string options;
        FuseBytes read;
        FuseBytes after;
        std::array<bool, 4> write;
        bool verifyFails;
        bool warns;
    } kCases[] = {
        // The update's fuses on a new controller: 0x1F 0xCF 0xFF, the lock byte untouched.
        {std::string("-e -w -v ") + kUpdateFuses,
         {0xE1, 0x99, 0xFD, 0xEA},
         {0x1F, 0xCF, 0xFF, 0xFF},
         {true, true, true, false},
         false,
         false},
        // SPIEN (high bit 5) stays as read, programmed or not, whatever the fields say.
        {std::string("-e -w -v ") + kUpdateFuses,
         {0xE1, 0xB9, 0xFD, 0xFF},
         {0x1F, 0xEF, 0xFF, 0xFF},
         {true, true, true, false},
         false,
         false},
        {"-w -fjtagen=0,ocden=0,ckopt=1,eesv=0,bsiz=0,brst=0",
         {0xE1, 0xFF, 0xFD, 0xFF},
         {0xE1, 0x30, 0xFD, 0xFF},
         {false, true, false, false},
         false,
         false},
        // Unused bits keep what the controller reported.
        {"-w -v -fwdton=1,m103c=1",
         {0xE1, 0x99, 0x01, 0x3F},
         {0xE1, 0x99, 0x03, 0x3F},
         {false, false, true, false},
         false,
         false},
        // Only the bytes that change are written; unchanged fields need no write at all.
        {"-w -v -fsut=2,cksel=1,eesv=1",
         {0xE1, 0x99, 0xFD, 0xFF},
         {0xE1, 0x99, 0xFD, 0xFF},
         {false, false, false, false},
         false,
         false},
        // Lock bits only go from 1 to 0: BLB0 from 2 to 3 cannot be, and a verifying run
        // fails before it writes anything.
        {"-w -fblb0=3",
         {0x1F, 0xCF, 0xFF, 0xEB},
         {0x1F, 0xCF, 0xFF, 0xEB},
         {false, false, false, false},
         false,
         false},
        {"-w -v -fblb0=3",
         {0x1F, 0xCF, 0xFF, 0xEB},
         {0x1F, 0xCF, 0xFF, 0xEB},
         {false, false, false, false},
         true,
         false},
        {"-w -fblb0=1",
         {0x1F, 0xCF, 0xFF, 0xEB},
         {0x1F, 0xCF, 0xFF, 0xE3},
         {false, false, false, true},
         false,
         false},
        {"-w -v -fblb0=2,blb1=2",
         {0x1F, 0xCF, 0xFF, 0xFF},
         {0x1F, 0xCF, 0xFF, 0xEB},
         {false, false, false, true},
         false,
         false},
        // After an erase the lock byte is all ones again.
        {"-e -w -v -fblb0=3,blb1=3",
         {0x1F, 0xCF, 0xFF, 0xE8},
         {0x1F, 0xCF, 0xFF, 0xFF},
         {false, false, false, false},
         false,
         false},
        // Lock modes program LB1, or LB1 and LB2.
        {"-w -v -l1",
         {0x1F, 0xCF, 0xFF, 0xEB},
         {0x1F, 0xCF, 0xFF, 0xEA},
         {false, false, false, true},
         false,
         false},
        {"-l2",
         {0x1F, 0xCF, 0xFF, 0xEB},
         {0x1F, 0xCF, 0xFF, 0xE8},
         {false, false, false, true},
         false,
         false},
        // With LB1 programmed the controller takes no fuse until an erase.
        {"-w -fsut=0",
         {0xE1, 0x99, 0xFD, 0xFE},
         {0xE1, 0x99, 0xFD, 0xFE},
         {false, false, false, false},
         false,
         true},
        {"-w -v -fsut=0",
         {0xE1, 0x99, 0xFD, 0xFE},
         {0xE1, 0x99, 0xFD, 0xFE},
         {false, false, false, false},
         true,
         true},
        {"-e -w -v -fsut=0",
         {0xE1, 0x99, 0xFD, 0xFE},
         {0xC1, 0x99, 0xFD, 0xFF},
         {true, false, false, false},
         false,
         false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.options);
        const FusePlan plan = PlanFuseWrites(Request(c.options), c.read, kMega128);
        EXPECT_EQ(plan.after, c.after);
        EXPECT_EQ(plan.write, c.write);
        EXPECT_EQ(!plan.verifyFailure.empty(), c.verifyFails) << plan.verifyFailure;
        EXPECT_EQ(!plan.warnings.empty(), c.warns);
    }
}

// Lock bits only go from 1 to 0, so they are written unread; fuse bits are replaced, and the
// bits no field names must be read to be kept.
TEST(FusePlan, AReadIsNeededOnlyForFuseFields) {
    EXPECT_TRUE(NeedsFuseRead(Request(std::string("-e -w -v ") + kUpdateFuses)));
    EXPECT_TRUE(NeedsFuseRead(Request("-w -v -fsut=1,blb0=2")));
    EXPECT_FALSE(NeedsFuseRead(Request("-w -v -fblb0=2,blb1=2")));
    EXPECT_FALSE(NeedsFuseRead(Request("-w -v -l1 -dsettings.eep")));
    EXPECT_FALSE(NeedsFuseRead(Request("-e -w -v -fblb0=2 -l2")));
    EXPECT_FALSE(NeedsFuseRead(Request("-fsut=0")));  // fields without -w write nothing
    EXPECT_FALSE(NeedsFuseRead(Request("-r -dsettings.eep")));
}

}  // namespace

namespace {

// What a lock byte written unread must hold afterwards: the asked fields as asked (a bit the
// controller had programmed already cannot be undone), and the lock mode's bits programmed.
TEST(FusePlan, LockBytesWrittenUnreadAreCheckedOnWhatTheyRead) {
    const struct {
        const char* options;
        std::uint8_t lock;  // as read after the write
        const char* failure;
    } kCases[] = {
        {"-w -v -fblb0=2,blb1=2", 0xEB, ""},
        {"-w -v -fblb0=2,blb1=2", 0xEA, ""},  // LB1 from earlier stays, as read-modify-write
        {"-w -v -fblb0=2,blb1=2", 0xE3, "verification failed: field blb0 holds 0, 2 was asked for"},
        {"-w -v -l1 -dsettings.eep", 0xEA, ""},
        {"-w -v -l2", 0xFE, "verification failed: lock mode 2 was written, but the lock byte "
                            "reads 0xFE"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.options);
        EXPECT_EQ(LockFieldsFailure(Request(c.options), FuseBytes{0x1F, 0xCF, 0xFF, c.lock},
                                    kMega128),
                  c.failure);
    }
}

}  // namespace
