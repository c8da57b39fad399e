/*
 * Checks the option-text table against the programmer's own grammar. Each OptionText row is taken
 * in both its enhanced and its normal variant and completed with a sample argument. It is then
 * split by SplitCommandLine and parsed by ParseCommandLine for the chip constant. The resulting
 * ProgrammerRequest must match the row's expected meaning in kMeanings, so the texts the program
 * builds and the contract parser cannot drift apart.
 */
#include <gtest/gtest.h>

#include "programmer-contract/CommandLine.h"
#include "programmer/CommandLineSplit.h"
#include "programmer/OptionTexts.h"

namespace {

// What each option row asks of the programmer, as the programmer's own grammar reads it.
struct RowMeaning {
    OptionText step;
    bool erase, write, verify, read;
    int lockMode;
    // Which file option the row carries; one value covers both, since the test expects at most one
    // of flashFile and eepromFile.
    enum { None, Flash, Eeprom } file;
    bool alwaysDetailed;  // "-!" in both variants
    // Number of fuse or lock assignments the parsed request must hold.
    std::size_t fuseCount;
};

// One row per OptionText; the static_assert below ties the row count to kOptionTextCount.
constexpr RowMeaning kMeanings[] = {
    {OptionText::UpdateReadSettings, false, false, false, true, 0, RowMeaning::Eeprom, false, 0},
    {OptionText::UpdateFuses, true, true, true, false, 0, RowMeaning::None, false, 12},
    {OptionText::UpdateFlash, false, true, true, false, 0, RowMeaning::Flash, false, 0},
    {OptionText::UpdateBootLock, false, true, true, false, 0, RowMeaning::None, false, 2},
    {OptionText::UpdateWriteSettings, false, true, true, false, 1, RowMeaning::Eeprom, false, 0},
    {OptionText::ReadSettings, false, false, false, true, 0, RowMeaning::Eeprom, true, 0},
    {OptionText::ReadProgram, false, false, false, true, 0, RowMeaning::Flash, true, 0},
    {OptionText::AutoProgFuses, true, true, true, false, 0, RowMeaning::None, false, 2},
    {OptionText::AutoProgFlash, true, true, true, false, 0, RowMeaning::Flash, false, 0},
    {OptionText::AutoProgEeprom, false, true, true, false, 0, RowMeaning::Eeprom, false, 0},
    {OptionText::AutoProgLocks, false, true, true, false, 0, RowMeaning::None, false, 2},
    {OptionText::FuseDialogRead, false, false, false, true, 0, RowMeaning::Eeprom, true, 0},
    {OptionText::FuseDialogWrite, true, true, true, false, 0, RowMeaning::None, true, 2},
    {OptionText::ChipErase, true, false, false, false, 0, RowMeaning::None, false, 0},
    {OptionText::ProbeController, false, false, false, false, 0, RowMeaning::None, false, 0},
};
static_assert(std::size(kMeanings) == kOptionTextCount);

// A path with a space and non-Latin letters, which must come through quoting and splitting as one
// piece.
const QString kPath = QStringLiteral("/home/ivan/Мои файлы/x.hex");
// Appended as is to rows whose argument is an assignment list.
const QString kAssignments = QStringLiteral("blb0=2,blb1=3");

// The row with its argument, as the programmer's arguments; the fuse dialog's listing
// redirection is the command interpreter's, not the programmer's.
std::vector<std::string> Arguments(OptionText step, bool enhanced) {
    QString line = OptionTextFor(step, enhanced);
    // A path argument is wrapped in double quotes so SplitCommandLine keeps its space inside one
    // piece; an assignment list is glued on directly.
    switch (OptionArgumentOf(step)) {
        case OptionArgument::None:
            break;
        case OptionArgument::QuotedPath:
            line += '"' + kPath + '"';
            break;
        case OptionArgument::Assignments:
            line += kAssignments;
            break;
    }
    // Removed before splitting so that neither ">>" nor "fuses.txt" reaches the parser as an
    // argument.
    line.remove(QStringLiteral(" >> fuses.txt"));
    std::vector<std::string> args;
    for (const QString& piece : SplitCommandLine(line)) args.push_back(piece.toStdString());
    return args;
}

TEST(OptionTexts, EveryRowReadsAsItsStepUnderTheProgrammersGrammar) {
    for (const RowMeaning& meaning : kMeanings) {
        for (const bool enhanced : {true, false}) {
            const std::string what =
                "step " + std::to_string(int(meaning.step)) + (enhanced ? " enhanced" : " normal");
            ProgrammerRequest request;
            // If ParseCommandLine throws on a row, the ASSERT stops that variant, so the field
            // checks below never run on a default request.
            ASSERT_NO_THROW(request = ParseCommandLine(Arguments(meaning.step, enhanced), kMega128))
                << what;
            EXPECT_EQ(request.erase, meaning.erase) << what;
            // ErasesChip is held to the same column, so the program's own idea of which steps
            // erase agrees with what the text asks.
            EXPECT_EQ(ErasesChip(meaning.step), meaning.erase) << what;
            EXPECT_EQ(request.write, meaning.write) << what;
            EXPECT_EQ(request.verify, meaning.verify) << what;
            EXPECT_EQ(request.read, meaning.read) << what;
            EXPECT_EQ(request.lockMode, meaning.lockMode) << what;
            // The enhanced variant always asks for the detailed report; the normal one does so
            // only for rows marked alwaysDetailed.
            EXPECT_EQ(request.detailedReport, enhanced || meaning.alwaysDetailed) << what;
            // Adapter 'b', 6000 kHz and port 1 are the same for every row.
            EXPECT_EQ(request.adapter, 'b') << what;
            EXPECT_EQ(request.clockKHz, 6000) << what;
            EXPECT_EQ(request.port, 1) << what;
            EXPECT_EQ(request.flashFile.has_value(), meaning.file == RowMeaning::Flash) << what;
            EXPECT_EQ(request.eepromFile.has_value(), meaning.file == RowMeaning::Eeprom) << what;
            const auto file = request.flashFile ? request.flashFile : request.eepromFile;
            // Only quoted-path rows carry kPath; other rows name a fixed file inside their text,
            // so for them only its presence is checked.
            if (file && OptionArgumentOf(meaning.step) == OptionArgument::QuotedPath) {
                EXPECT_EQ(*file, kPath.toStdString()) << what;
            }
            EXPECT_EQ(request.fuses.size(), meaning.fuseCount) << what;
        }
    }
}

}  // namespace
