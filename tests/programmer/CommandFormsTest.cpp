/*
 * Pins down how command lines for the external programmer are composed and split. DirectCommand
 * joins a directory and a program name into a quoted path, then appends the option text of one
 * step in its enhanced or normal variant, plus an argument. InterpreterCommand and BareCommand
 * build unquoted forms without a directory. SplitCommandLine breaks a line into arguments while
 * honouring quotes. Every expected string is compared exactly, so even a change in spacing fails.
 */
#include <gtest/gtest.h>

#include "programmer/CommandForms.h"
#include "programmer/CommandLineSplit.h"

namespace {

// One composition: the step, its variant, the argument appended to the step's option text, and the
// whole line expected.
struct ComposeCase {
    OptionText step;
    bool enhanced;
    const char* argument;
    const char* expected;
};

// Each step in both variants, held against the exact lines the programmer must get.
const ComposeCase kDirectCases[] = {
    {OptionText::UpdateReadSettings, true, "/home/ivan/set.eep",
     R"("/opt/qor/avreal32.exe" +mega128 -ab -o6000 -r -! -p1 -d"/home/ivan/set.eep")"},
    {OptionText::UpdateReadSettings, false, "/home/ivan/set.eep",
     R"("/opt/qor/avreal32.exe" +mega128 -ab -o6000 -r -p1 -d"/home/ivan/set.eep")"},
    {OptionText::UpdateFuses, true, "",
     R"("/opt/qor/avreal32.exe" +mega128 -ab -o6000 -! -e -w -v -p1 -fsut=1,boden=0,blev=0,ocden=1,cksel=F,jtagen=1,ckopt=0,eesv=1,bsiz=3,brst=1,m103c=1,wdton=1)"},
    {OptionText::UpdateFuses, false, "",
     R"("/opt/qor/avreal32.exe" +mega128 -ab -o6000  -e -w -v -p1 -fsut=1,boden=0,blev=0,ocden=1,cksel=F,jtagen=1,ckopt=0,eesv=1,bsiz=3,brst=1,m103c=1,wdton=1)"},
    {OptionText::UpdateFlash, true, "/home/ivan/prog.hex",
     R"("/opt/qor/avreal32.exe" +mega128 -ab -o6000 -w -v -! -p1 -c"/home/ivan/prog.hex")"},
    {OptionText::UpdateFlash, false, "/home/ivan/prog.hex",
     R"("/opt/qor/avreal32.exe" +mega128 -ab -o6000 -w -v -p1 -c"/home/ivan/prog.hex")"},
    {OptionText::UpdateBootLock, true, "",
     R"("/opt/qor/avreal32.exe" +mega128 -ab -o6000 -! -w -v -p1 -fblb0=2,blb1=2)"},
    {OptionText::UpdateBootLock, false, "",
     R"("/opt/qor/avreal32.exe" +mega128 -ab -o6000 -w -v -p1 -fblb0=2,blb1=2)"},
    {OptionText::UpdateWriteSettings, true, "/home/ivan/set.eep",
     R"("/opt/qor/avreal32.exe" +mega128 -ab -o6000 -! -w -v -l1 -p1 -d"/home/ivan/set.eep")"},
    {OptionText::UpdateWriteSettings, false, "/home/ivan/set.eep",
     R"("/opt/qor/avreal32.exe" +mega128 -ab -o6000 -w -v -l1 -p1 -d"/home/ivan/set.eep")"},
    {OptionText::ReadSettings, true, "/home/ivan/set.eep",
     R"("/opt/qor/avreal32.exe" +mega128 -ab -o6000 -! -r -p1 -d"/home/ivan/set.eep")"},
    {OptionText::ReadSettings, false, "/home/ivan/set.eep",
     R"("/opt/qor/avreal32.exe" +mega128 -ab -o6000 -! -r -p1 -d"/home/ivan/set.eep")"},
    {OptionText::ReadProgram, true, "/home/ivan/prog.hex",
     R"("/opt/qor/avreal32.exe" +mega128 -ab -o6000 -r -! -p1 -c"/home/ivan/prog.hex")"},
    {OptionText::ReadProgram, false, "/home/ivan/prog.hex",
     R"("/opt/qor/avreal32.exe" +mega128 -ab -o6000 -r -! -p1 -c"/home/ivan/prog.hex")"},
    {OptionText::AutoProgFuses, true, "sut=2,cksel=f",
     R"("/opt/qor/avreal32.exe" +mega128 -ab -o6000 -! -e -w -v -p1 -fsut=2,cksel=f)"},
    {OptionText::AutoProgFuses, false, "sut=2,cksel=f",
     R"("/opt/qor/avreal32.exe" +mega128 -ab -o6000  -e -w -v -p1 -fsut=2,cksel=f)"},
    {OptionText::AutoProgFlash, true, "/home/ivan/prog.hex",
     R"("/opt/qor/avreal32.exe" +mega128 -ab -o6000 -e -! -w -v -p1 -c"/home/ivan/prog.hex")"},
    {OptionText::AutoProgFlash, false, "/home/ivan/prog.hex",
     R"("/opt/qor/avreal32.exe" +mega128 -ab -o6000 -e -w -v -p1 -c"/home/ivan/prog.hex")"},
    {OptionText::AutoProgEeprom, true, "/home/ivan/set.eep",
     R"("/opt/qor/avreal32.exe" +mega128 -ab -o6000 -w -! -v -p1 -d"/home/ivan/set.eep")"},
    {OptionText::AutoProgEeprom, false, "/home/ivan/set.eep",
     R"("/opt/qor/avreal32.exe" +mega128 -ab -o6000 -w -v -p1 -d"/home/ivan/set.eep")"},
    {OptionText::AutoProgLocks, true, "blb0=3,blb1=3",
     R"("/opt/qor/avreal32.exe" +mega128 -ab -o6000 -! -w -v -p1 -fblb0=3,blb1=3)"},
    {OptionText::AutoProgLocks, false, "blb0=3,blb1=3",
     R"("/opt/qor/avreal32.exe" +mega128 -ab -o6000  -w -v -p1 -fblb0=3,blb1=3)"},
    {OptionText::FuseDialogRead, true, "",
     R"("/opt/qor/avreal32.exe" +mega128 -ab -o6000 -r -dn.dat -! -p1 >> fuses.txt)"},
    {OptionText::FuseDialogRead, false, "",
     R"("/opt/qor/avreal32.exe" +mega128 -ab -o6000 -r -dn.dat -! -p1 >> fuses.txt)"},
    {OptionText::FuseDialogWrite, true, "blev=1,cksel=f",
     R"("/opt/qor/avreal32.exe" +mega128 -ab -o6000 -e -w -v -! -p1 -fblev=1,cksel=f)"},
    {OptionText::FuseDialogWrite, false, "blev=1,cksel=f",
     R"("/opt/qor/avreal32.exe" +mega128 -ab -o6000 -e -w -v -! -p1 -fblev=1,cksel=f)"},
};

// ReadSettings, ReadProgram and the two fuse dialog steps are the same in both variants; the
// others drop -! in normal, and UpdateFuses, AutoProgFuses and AutoProgLocks leave a double space
// in its place. File arguments are quoted after -c or -d, fuse lists are not, and UpdateFuses
// carries its own fuse list whatever the argument.
TEST(CommandLine, EveryStepComposesExactlyInBothVariants) {
    for (const ComposeCase& c : kDirectCases) {
        const CommandLine line =
            DirectCommand("/opt/qor", "avreal32.exe", c.step, c.enhanced, c.argument);
        EXPECT_EQ(line.form, CommandForm::Direct);
        // On failure the step is named by its number, together with the variant.
        EXPECT_EQ(line.text, QString::fromUtf8(c.expected))
            << "step " << static_cast<int>(c.step) << (c.enhanced ? " enhanced" : " normal");
    }
}

TEST(CommandLine, RootDirectoryGivesTwoSeparatorsInARow) {
    // A separator is added even when the directory already ends in one, so the root gives a path
    // that starts with two slashes; this step takes no argument.
    EXPECT_EQ(DirectCommand("/", "avreal.exe", OptionText::UpdateBootLock, false).text,
              R"("//avreal.exe" +mega128 -ab -o6000 -w -v -p1 -fblb0=2,blb1=2)");
}

TEST(CommandLine, FuseDialogFormsCarryNoDirectoryAndNoQuotes) {
    // The interpreter form runs the program through the command interpreter, and the redirection
    // into fuses.txt stays in the line for the interpreter to carry out.
    const CommandLine read = InterpreterCommand("avreal32.exe", OptionText::FuseDialogRead);
    EXPECT_EQ(read.form, CommandForm::Interpreter);
    EXPECT_EQ(read.text,
              "command.com /c avreal32.exe +mega128 -ab -o6000 -r -dn.dat -! -p1 >> fuses.txt");

    // The bare form is just the program name and its options, with the fuse list appended as
    // given.
    const CommandLine write = BareCommand("avreal32.exe", OptionText::FuseDialogWrite,
                                          "blev=1,eesv=1,sut=3,blb0=3,cksel=f");
    EXPECT_EQ(write.form, CommandForm::Bare);
    EXPECT_EQ(
        write.text,
        "avreal32.exe +mega128 -ab -o6000 -e -w -v -! -p1 -fblev=1,eesv=1,sut=3,blb0=3,cksel=f");
}

TEST(CommandLineSplit, QuotedRunsStayWholeAndLoseTheirQuotes) {
    // Tabs and runs of spaces separate pieces; a quoted run, even an empty one, joins the current
    // piece; a backslash stays literal even before a quote; a quote left open runs to the end of
    // the line; and a blank line gives no pieces.
    const struct {
        const char* line;
        QStringList pieces;
    } cases[] = {
        {R"("/a b/avreal32.exe" +mega128  -r -d"/x y/s.eep")",
         {"/a b/avreal32.exe", "+mega128", "-r", "-d/x y/s.eep"}},
        {"a\tb   c ", {"a", "b", "c"}},
        {R"(-d"" "")", {"-d", ""}},
        {R"("C:\dir\" x\"y)", {R"(C:\dir\)", R"(x\y)"}},
        {R"(-c"/p/a"b" c")", {"-c/p/ab c"}},
        {"   ", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SplitCommandLine(QString::fromUtf8(c.line)), c.pieces) << c.line;
    }
}

}  // namespace
