#include "operations/DeviceSession.h"
#include "operations/FileDialogs.h"
#include "programmer/ProgrammerOutputFile.h"
#include "programmer/RunBoxTexts.h"

// Saves the device's settings (EEPROM) into a file of the user's choice, which then becomes the
// settings file. A failed read leaves the field as it was: the chosen file need not hold the
// device's settings, and a later auto-programming run would write whatever it holds.
bool DeviceSession::ReadDeviceSettings(FileFields& fields) {
    JournalEntry journal = StartJournal(JournalOperation::ReadSettings);
    const ProgrammerOutputFile output;
    if (!output.IsOpen()) m_user.Show(QString::fromLatin1(kCannotCreateFileText));
    const std::optional<QString> chosen = AskFileToWrite(SettingsFileSaveRequest());
    if (!chosen) {
        journal.Cancel();
        return false;
    }
    journal.NamesSettings(*chosen);

    const ProcessOutcome outcome = m_programmer.Run(OptionText::ReadSettings, *chosen);
    if (!Report(outcome, FailureReport::LineAndBox)) return false;
    journal.UsesSettings(*chosen);
    journal.Succeeded();
    fields.SetSettingsFile(*chosen);
    Line(QStringLiteral("Настройки прибора считаны успешно."));
    return true;
}
