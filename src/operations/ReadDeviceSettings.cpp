#include "operations/DeviceRun.h"
#include "operations/FileDialogs.h"
#include "programmer/ExitCodes.h"
#include "programmer/ProgrammerOutputFile.h"
#include "shell/MainDialog.h"

// Saves the device's settings (EEPROM) into a file of the user's choice.
void MainDialog::ReadDeviceSettings() {
    const ProgrammerOutputFile output;
    if (!output.IsOpen()) ShowMessage(QString::fromLatin1(kCannotCreateFileText));
    const std::optional<QString> chosen =
        GetServices().fileDialog.Ask(this, SettingsFileSaveRequest());
    if (!chosen) return;
    if (!CheckPassablePaths(*this, {m_programmerDir, *chosen})) return;
    m_settingsFile = *chosen;
    UpdateData(false);

    const ProcessOutcome outcome = RunDeviceStep(*this, OptionText::ReadSettings, m_settingsFile);
    if (!outcome.started) ShowMessage(QString::fromLatin1(kCannotFindFileText));
    if (ReportRunOutcome(*this, outcome))
        AppendMessage(QStringLiteral("Настройки прибора считаны успешно."));
}
