/*
 * Erases the chip in one programmer run, with progress and failure as stamped lines.
 */
#include "operations/DeviceSession.h"
#include "programmer/ProgrammerOutputFile.h"

bool DeviceSession::EraseChip() {
    JournalEntry journal = StartJournal(JournalOperation::ChipErase);
    const ProgrammerOutputFile output;  // nothing reads it, so its failure changes nothing
    Line(Stamped(QStringLiteral("Стирание микросхемы...")));
    // A failed run returns before Succeeded, so the journal entry ends unmarked.
    if (!Report(m_programmer.Run(OptionText::ChipErase), FailureReport::Line)) return false;
    Line(Stamped(QStringLiteral("Микросхема успешно стёрта.")));
    journal.Succeeded();
    return true;
}
