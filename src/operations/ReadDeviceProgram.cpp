#include "operations/DeviceSession.h"
#include "operations/FileDialogs.h"
#include "programmer/ProgrammerOutputFile.h"

// Reads the device's program into a file of the user's choice, makes it the program file and
// describes it. The description follows a failed read too: it tells what the file now holds.
bool DeviceSession::ReadDeviceProgram(FileFields& fields) {
    QString path;
    {
        // Kept because the program read has never said that "xxstdout.txt" could not be
        // created, unlike the settings read: nothing reads the file, and no run depends on it.
        const ProgrammerOutputFile output;
        const std::optional<QString> chosen = AskFileToWrite(ProgramFileSaveRequest());
        if (!chosen) return false;
        path = *chosen;
        fields.SetProgramFile(path);

        const ProcessOutcome outcome = m_programmer.Run(OptionText::ReadProgram, path);
        Report(outcome, FailureReport::LineAndBox);
        // A read that never ran leaves nothing new to describe.
        if (!outcome.started) return false;
    }
    DescribeProgram(path);
    return true;
}
