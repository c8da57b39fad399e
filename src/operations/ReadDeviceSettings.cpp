#include "operations/DeviceRun.h"
#include "operations/FileDialogs.h"
#include "programmer/ProgrammerOutputFile.h"
#include "shell/MainDialog.h"

// Saves the device's settings (EEPROM) into a file of the user's choice, which then becomes the
// settings file. A failed read leaves the field as it was: the chosen file need not hold the
// device's settings, and a later auto-programming run would write whatever it holds.
void MainDialog::ReadDeviceSettings() {
    const ProgrammerOutputFile output;
    if (!output.IsOpen()) ShowMessage(QString::fromLatin1(kCannotCreateFileText));
    const std::optional<QString> chosen = AskFileToWrite(*this, SettingsFileSaveRequest());
    if (!chosen) return;

    const ProcessOutcome outcome = m_programmer.Run(OptionText::ReadSettings, *chosen);
    if (!ReportRunOutcomeWithBox(*this, outcome)) return;
    m_settingsFile = *chosen;
    UpdateData(false);
    AppendMessage(QStringLiteral("Настройки прибора считаны успешно."));
}
