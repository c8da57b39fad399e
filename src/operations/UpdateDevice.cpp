#include <QFileInfo>

#include "firmware/ProgramImageCheck.h"
#include "operations/DeviceRun.h"
#include "operations/FileDialogs.h"
#include "operations/FileIdentity.h"
#include "programmer/ExitCodes.h"
#include "programmer/ProgrammerOutputFile.h"
#include "shell/MainDialog.h"

namespace {

constexpr int kPauseAfterRunMs = 50;

enum class UpdateArgument { None, ChosenSettingsFile, ProgramFile, SettingsFile };

struct UpdateStep {
    OptionText text;
    UpdateArgument argument;
    const char* successLine;  // behind the time stamp; the first one is followed by the path
    bool pauseAfter;
};

// Save the settings, fixed fuses, flash, boot-lock bits, settings back; the first failed run
// ends the update.
constexpr UpdateStep kUpdateSteps[] = {
    {OptionText::UpdateReadSettings, UpdateArgument::ChosenSettingsFile,
     "Настройки прибора сохранены в файле ", true},
    {OptionText::UpdateFuses, UpdateArgument::None, "Fuse-биты успешно запрограммированы.", true},
    {OptionText::UpdateFlash, UpdateArgument::ProgramFile, "Программа успешно запрограммирована.",
     true},
    {OptionText::UpdateBootLock, UpdateArgument::None, "Bootlock-биты успешно запрограммированы.",
     false},
    {OptionText::UpdateWriteSettings, UpdateArgument::SettingsFile,
     "Настройки успешно запрограммированы. Обновление программы прибора успешно завершено.", false},
};

}  // namespace

void MainDialog::UpdateDevice() {
    const ProgrammerOutputFile output;
    // Both paths are taken once: nothing done while the programmer runs may change what
    // the later runs write.
    const QString programFile = m_programFile;
    // The fuse run erases the chip; a program file that is not there would leave the
    // controller without a program, so the update does not start.
    const QFileInfo program(programFile);
    if (!program.isFile() || !program.isReadable()) {
        ShowMessage(QStringLiteral("Файл программы \"%1\" не найден или недоступен для чтения. "
                                   "Обновление не начато, прибор не изменён.")
                        .arg(programFile));
        return;
    }
    const std::optional<QString> chosen =
        AskFileToWrite(*this, SettingsFileSaveRequest(), {programFile});
    if (!chosen) return;
    const QString chosenPath = *chosen;
    // Saving the settings over the program file would lose the program and flash the settings.
    if (IsSameFile(chosenPath, programFile)) {
        ShowMessage(QStringLiteral("Настройки нельзя сохранить в файл программы \"%1\". "
                                   "Обновление не начато, прибор не изменён.")
                        .arg(programFile));
        return;
    }
    if (!chosenPath.isEmpty()) {
        m_settingsFile = chosenPath;
        UpdateData(false);
    }
    const QString settingsFile = m_settingsFile;

    for (const UpdateStep& step : kUpdateSteps) {
        QString argument;
        switch (step.argument) {
            case UpdateArgument::None:
                break;
            case UpdateArgument::ChosenSettingsFile:
                argument = chosenPath;
                break;
            case UpdateArgument::ProgramFile:
                argument = programFile;
                break;
            case UpdateArgument::SettingsFile:
                argument = settingsFile;
                break;
        }
        // The fuse run erases the chip: the program it leaves room for must be sound.
        if (step.text == OptionText::UpdateFuses) {
            if (const std::optional<QString> problem = CheckProgramImage(programFile)) {
                AppendMessage(*problem);
                return;
            }
        }
        const ProcessOutcome outcome = m_programmer.Run(step.text, argument);
        if (!ReportRunOutcome(*this, outcome)) return;

        QString line = QString::fromUtf8(step.successLine);
        if (step.argument == UpdateArgument::ChosenSettingsFile)
            line += QLatin1Char('"') + chosenPath + QLatin1Char('"');
        AppendMessage(Stamped(*this, line));
        if (step.pauseAfter) GetServices().sleep.Sleep(kPauseAfterRunMs);
    }
}
