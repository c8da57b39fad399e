#include "operations/DeviceRun.h"
#include "operations/FileDialogs.h"
#include "programmer/ProgrammerOutputFile.h"
#include "shell/MainDialog.h"

// Saves the device's settings (EEPROM) into a file of the user's choice.
void MainDialog::ReadDeviceSettings() {
    const ProgrammerOutputFile output;
    if (!output.IsOpen()) ShowMessage(QString::fromLatin1(kCannotCreateFileText));
    const std::optional<QString> chosen = AskFileToWrite(*this, SettingsFileSaveRequest());
    if (!chosen) return;
    m_settingsFile = *chosen;
    UpdateData(false);

    const ProcessOutcome outcome = m_programmer.Run(OptionText::ReadSettings, m_settingsFile);
    if (ReportRunOutcomeWithBox(*this, outcome))
        AppendMessage(QStringLiteral("Настройки прибора считаны успешно."));
}
