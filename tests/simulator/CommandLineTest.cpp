/*
 * Checks that `ParseCommandLine` turns the programmer's argument list into a `ProgrammerRequest`
 * for the mega128, and that each malformed command throws `CommandLineError`.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "programmer-contract/CommandLine.h"

namespace {

// Splits on whitespace only, which is why arguments holding blanks are appended whole instead of
// going through this helper.
std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

TEST(SimulatorCommandLine, ReadsEveryOptionTheApplicationSends) {
    std::vector<std::string> args =
        Words("+mega128 -ab -o6000 -e -w -v -! -l2 -p3 -fsut=1,cksel=F");
    // The file name after `-d` is taken verbatim, including blanks, shell characters and non-ASCII
    // text, since each argument arrives already separated.
    args.push_back("-d/tmp/dir with blanks/$(x) настройки.eep");
    args.push_back("-c/tmp/a b/p.hex");
    const ProgrammerRequest request = ParseCommandLine(args, kMega128);
    EXPECT_TRUE(request.erase && request.write && request.verify && request.detailedReport);
    EXPECT_FALSE(request.read);
    EXPECT_EQ(request.lockMode, 2);
    EXPECT_EQ(request.port, 3);
    EXPECT_EQ(request.clockKHz, 6000);
    // The letter after `-a` becomes the adapter, so `-ab` gives 'b'.
    EXPECT_EQ(request.adapter, 'b');
    EXPECT_EQ(request.eepromFile, "/tmp/dir with blanks/$(x) настройки.eep");
    EXPECT_EQ(request.flashFile, "/tmp/a b/p.hex");
    ASSERT_EQ(request.fuses.size(), 2u);
    // Fuses keep the order given on the command line.
    EXPECT_EQ(request.fuses[0].field->name, "sut");
    EXPECT_EQ(request.fuses[0].value, 1);
    EXPECT_EQ(request.fuses[1].field->name, "cksel");
    // Fuse values are hex digits: "F" gives 15.
    EXPECT_EQ(request.fuses[1].value, 15);
}

// Each case gives an assignment list and the number of fuses it must yield; the comments in the
// table say what makes each one acceptable.
TEST(SimulatorCommandLine, AcceptsAssignmentListsAComposerMayProduce) {
    const struct {
        const char* list;
        std::size_t count;
    } cases[] = {
        {"-f", 0},         // every pair of a lock list left out
        {"-fblb0=3,", 1},  // the last token dropped, its comma kept
        {"-fcksel=a", 1},  // hex digit in lower case
        {"-fblb0=2,blb1=2", 2},
        {"-fblev=1,eesv=1,wdton=1,boden=1,m103c=1,ocden=1,jtagen=1,ckopt=1,brst=1,sut=3,blb0=3,"
         "blb1=3,bsiz=3,cksel=f",
         14},
    };
    for (const auto& c : cases) {
        // Each list is parsed inside a write run for the mega128 and must not throw.
        const ProgrammerRequest request = ParseCommandLine({"+mega128", "-w", c.list}, kMega128);
        EXPECT_EQ(request.fuses.size(), c.count) << c.list;
    }
}

// Each line must throw; the table comments name the group of rules each case breaks.
TEST(SimulatorCommandLine, RejectsBadCommands) {
    const char* cases[] = {
        "-ab -o6000 -r -p1 -dx.eep",  // no target
        "+mega16 -r",                 // another part
        "+mega128 -r -p0",            // port outside 1 to 3
        "+mega128 -r -p4",
        "+mega128 -r -p",
        "+mega128 -x",  // unknown option
        "+mega128 -rw",
        "+mega128 -!!",
        "+mega128 file.hex",  // stray argument
        "+mega128 -l3",
        "+mega128 -a",
        "+mega128 -a1",
        "+mega128 -o",
        "+mega128 -o6k",
        "+mega128 -d",  // file option without a file
        "+mega128 -c",
        "+mega128 -fsut",  // malformed assignments
        "+mega128 -fsut=4",
        "+mega128 -fblev=2",
        "+mega128 -fcksel=g",
        "+mega128 -fcksel=10",
        "+mega128 -fspien=0",
        "+mega128 -fSUT=1",
        "+mega128 -fsut=1,,boden=0",
        "+mega128 -fsut=",
    };
    for (const char* line : cases) {
        // Every case line is split with `Words`, so no case may rely on a blank inside an
        // argument.
        EXPECT_THROW(ParseCommandLine(Words(line), kMega128), CommandLineError) << line;
    }
}

}  // namespace
