#include "operations/DeviceSession.h"
#include "operations/FileDialogs.h"
#include "platform/CommandError.h"
#include "programmer/ProgrammerOutputFile.h"

// Reads the device's program into a file of the user's choice, makes it the program file and
// describes it; true when it did. A failed read leaves the program field (and with it the
// update button) as it was: the chosen file need not hold the device's program.
bool DeviceSession::ReadDeviceProgram(FileFields& fields) {
    JournalEntry journal = StartJournal(JournalOperation::ReadProgram);
    QString readFile;
    {
        // Kept because the program read has never said that "xxstdout.txt" could not be
        // created, unlike the settings read: nothing reads the file, and no run depends on it.
        const ProgrammerOutputFile output;
        const std::optional<QString> chosen = AskFileToWrite(ProgramFileSaveRequest());
        if (!chosen) {
            journal.Cancel();
            return false;
        }
        journal.NamesProgram(*chosen);
        const ProcessOutcome outcome = m_programmer.Run(OptionText::ReadProgram, *chosen);
        if (!Report(outcome, FailureReport::LineAndBox)) return false;
        readFile = *chosen;
    }
    journal.UsesProgram(readFile);
    journal.Succeeded();
    fields.SetProgramFile(readFile);
    try {
        DescribeProgram(readFile);
    } catch (const CommandError& error) {
        throw journal.Noted(error);
    }
    return true;
}
