#include "operations/DeviceSession.h"
#include "operations/FileDialogs.h"
#include "programmer/ProgrammerOutputFile.h"
#include "programmer/RunBoxTexts.h"

// Saves the device's settings (EEPROM) into a file of the user's choice.
void DeviceSession::ReadDeviceSettings(FileFields& fields) {
    const ProgrammerOutputFile output;
    if (!output.IsOpen()) m_user.Show(QString::fromLatin1(kCannotCreateFileText));
    const std::optional<QString> chosen = AskFileToWrite(SettingsFileSaveRequest());
    if (!chosen) return;
    fields.SetSettingsFile(*chosen);

    const ProcessOutcome outcome = m_programmer.Run(OptionText::ReadSettings, *chosen);
    if (Report(outcome, FailureReport::LineAndBox))
        Line(QStringLiteral("Настройки прибора считаны успешно."));
}
