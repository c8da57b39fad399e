/*
 * Keeps every step's option text in a table indexed by the step's enum value. Each row holds an
 * enhanced and a normal variant and the kind of argument the composer appends. A compile-time
 * check keeps the rows in step order, and ErasesChip reads the normal variant token by token.
 */
#include "programmer/OptionTexts.h"

#include <QStringList>
#include <array>

namespace {

// One row per step; both texts are plain ASCII literals, read as Latin-1.
struct OptionRow {
    OptionText step;
    const char* enhanced;
    const char* normal;  // the same text where the step has one variant only
    OptionArgument argument;
};

using enum OptionArgument;

// Character for character as the programmer expects them, double blanks included.
// clang-format off
constexpr std::array<OptionRow, kOptionTextCount> kOptionRows{{
    {OptionText::UpdateReadSettings,
     " +mega128 -ab -o6000 -r -! -p1 -d",
     " +mega128 -ab -o6000 -r -p1 -d",
     QuotedPath},
    {OptionText::UpdateFuses,
     " +mega128 -ab -o6000 -! -e -w -v -p1 -fsut=1,boden=0,blev=0,ocden=1,cksel=F,jtagen=1,ckopt=0,eesv=1,bsiz=3,brst=1,m103c=1,wdton=1",
     " +mega128 -ab -o6000  -e -w -v -p1 -fsut=1,boden=0,blev=0,ocden=1,cksel=F,jtagen=1,ckopt=0,eesv=1,bsiz=3,brst=1,m103c=1,wdton=1",
     None},
    {OptionText::UpdateFlash,
     " +mega128 -ab -o6000 -w -v -! -p1 -c",
     " +mega128 -ab -o6000 -w -v -p1 -c",
     QuotedPath},
    {OptionText::UpdateBootLock,
     " +mega128 -ab -o6000 -! -w -v -p1 -fblb0=2,blb1=2",
     " +mega128 -ab -o6000 -w -v -p1 -fblb0=2,blb1=2",
     None},
    {OptionText::UpdateWriteSettings,
     " +mega128 -ab -o6000 -! -w -v -l1 -p1 -d",
     " +mega128 -ab -o6000 -w -v -l1 -p1 -d",
     QuotedPath},
    {OptionText::ReadSettings,
     " +mega128 -ab -o6000 -! -r -p1 -d",
     " +mega128 -ab -o6000 -! -r -p1 -d",
     QuotedPath},
    {OptionText::ReadProgram,
     " +mega128 -ab -o6000 -r -! -p1 -c",
     " +mega128 -ab -o6000 -r -! -p1 -c",
     QuotedPath},
    {OptionText::AutoProgFuses,
     " +mega128 -ab -o6000 -! -e -w -v -p1 -f",
     " +mega128 -ab -o6000  -e -w -v -p1 -f",
     Assignments},
    {OptionText::AutoProgFlash,
     " +mega128 -ab -o6000 -e -! -w -v -p1 -c",
     " +mega128 -ab -o6000 -e -w -v -p1 -c",
     QuotedPath},
    {OptionText::AutoProgEeprom,
     " +mega128 -ab -o6000 -w -! -v -p1 -d",
     " +mega128 -ab -o6000 -w -v -p1 -d",
     QuotedPath},
    {OptionText::AutoProgLocks,
     " +mega128 -ab -o6000 -! -w -v -p1 -f",
     " +mega128 -ab -o6000  -w -v -p1 -f",
     Assignments},
    {OptionText::FuseDialogRead,
     " +mega128 -ab -o6000 -r -dn.dat -! -p1 >> fuses.txt",
     " +mega128 -ab -o6000 -r -dn.dat -! -p1 >> fuses.txt",
     None},
    {OptionText::FuseDialogWrite,
     " +mega128 -ab -o6000 -e -w -v -! -p1 -f",
     " +mega128 -ab -o6000 -e -w -v -! -p1 -f",
     Assignments},
    {OptionText::ChipErase,
     " +mega128 -ab -o6000 -e -! -p1",
     " +mega128 -ab -o6000 -e -p1",
     None},
    {OptionText::ProbeController,
     " +mega128 -ab -o6000 -! -p1",
     " +mega128 -ab -o6000 -p1",
     None},
}};
// clang-format on

constexpr bool RowsInStepOrder() {
    // A row left out is value-initialised with step 0, so the check fails for an omission as well
    // as for a reordering: the index it lands on is at least 1.
    for (std::size_t i = 0; i < kOptionRows.size(); ++i)
        if (static_cast<std::size_t>(kOptionRows[i].step) != i) return false;
    return true;
}
static_assert(RowsInStepOrder(), "the rows are looked up by step");

// There is no bounds check: step must be one of the listed enumerators, which the static_assert
// ties to one row each.
const OptionRow& RowOf(OptionText step) { return kOptionRows[static_cast<std::size_t>(step)]; }

}  // namespace

QString OptionTextFor(OptionText step, bool enhanced) {
    const OptionRow& row = RowOf(step);
    // For a single-variant step, such as ReadSettings, both pointers hold the same text, so
    // enhanced makes no difference.
    return QString::fromLatin1(enhanced ? row.enhanced : row.normal);
}

// Tells the composer whether to quote the argument, pass it bare or drop it.
OptionArgument OptionArgumentOf(OptionText step) { return RowOf(step).argument; }

// Splitting with SkipEmptyParts makes double blanks harmless, and only a whole "-e" token counts.
// ChipErase's text holds "-e" and gives true; ReadProgram's does not and gives false. An "eesv=1"
// inside a -f token never matches.
bool ErasesChip(OptionText step) {
    // Both variants of a row differ in "-!" only, so either tells.
    return OptionTextFor(step, false)
        .split(QLatin1Char(' '), Qt::SkipEmptyParts)
        .contains(QStringLiteral("-e"));
}
