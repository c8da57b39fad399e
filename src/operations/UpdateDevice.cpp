#include <QFileInfo>

#include "firmware/ImageFileCheck.h"
#include "operations/DeviceSession.h"
#include "operations/FileDialogs.h"
#include "operations/FileIdentity.h"
#include "operations/PreviousFileKeeper.h"
#include "programmer/ProgrammerOutputFile.h"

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

constexpr char kBlankSettingsQuestion[] =
    "Память настроек прибора пуста (все байты FF). Если прошлое обновление не завершилось, "
    "настройки остались только в его файле резервной копии. Продолжить обновление?";

QString KeptAsideLine(const QString& backup, const QString& kept) {
    return QStringLiteral("Прежний файл настроек \"%1\" сохранён под именем \"%2\".")
        .arg(backup, kept);
}

// The fuse run erases the chip, and the update's fuses leave EESAVE unprogrammed: from then on
// the settings exist only in the backup. So everything the later runs write must be sound
// before it, and a blank backup (what a retry after a failed update saves) is asked about; the
// earlier file of that name, which may hold the only copy of the settings, is then kept.
bool ReadyToErase(const SessionUser& user, const QString& programFile, const QString& backup,
                  PreviousFileKeeper& previousBackup) {
    if (const std::optional<QString> problem = CheckProgramImage(programFile)) {
        user.lines.AppendMessage(*problem);
        return false;
    }
    const SavedSettings saved = CheckSavedSettings(backup);
    if (saved.problem) {
        user.lines.AppendMessage(*saved.problem);
        return false;
    }
    if (!saved.blank) {
        previousBackup.Discard();
        return true;
    }
    if (!user.AskYesNo(QString::fromUtf8(kBlankSettingsQuestion))) return false;
    const QString kept = previousBackup.Release();
    if (!kept.isEmpty()) user.lines.AppendMessage(KeptAsideLine(backup, kept));
    return true;
}

// An update that stops before the erase puts the earlier backup back under its name, and says
// so: the list already says that the settings were saved under that name.
void PutBackEarlierBackup(const SessionUser& user, const QString& backup,
                          PreviousFileKeeper& previousBackup) {
    if (!previousBackup.Holds()) return;
    if (previousBackup.PutBack())
        user.lines.AppendMessage(
            QStringLiteral("Прежний файл настроек \"%1\" восстановлен.").arg(backup));
    else
        user.lines.AppendMessage(KeptAsideLine(backup, previousBackup.Release()));
}

}  // namespace

bool DeviceSession::UpdateDevice(FileFields& fields) {
    // Kept because the update has never said that "xxstdout.txt" could not be created, unlike
    // the settings read and auto-programming: nothing reads the file, and no run depends on it.
    const ProgrammerOutputFile output;
    JournalEntry journal = StartJournal(JournalOperation::Update);
    // Both paths are taken once: nothing done while the programmer runs may change what
    // the later runs write.
    const QString programFile = fields.ProgramFile();
    journal.UsesProgram(programFile);
    // The fuse run erases the chip; a program file that is not there would leave the
    // controller without a program, so the update does not start.
    const QFileInfo program(programFile);
    if (!program.isFile() || !program.isReadable()) {
        m_user.Show(QStringLiteral("Файл программы \"%1\" не найден или недоступен для чтения. "
                                   "Обновление не начато, прибор не изменён.")
                        .arg(programFile));
        return false;
    }
    const std::optional<QString> chosen = AskFileToWrite(SettingsFileSaveRequest(), {programFile});
    if (!chosen) {
        journal.Cancel();
        return false;
    }
    const QString chosenPath = *chosen;
    journal.NamesSettings(chosenPath);
    // Saving the settings over the program file would lose the program and flash the settings.
    if (IsSameFile(chosenPath, programFile)) {
        m_user.Show(QStringLiteral("Настройки нельзя сохранить в файл программы \"%1\". "
                                   "Обновление не начато, прибор не изменён.")
                        .arg(programFile));
        return false;
    }
    if (!chosenPath.isEmpty()) fields.SetSettingsFile(chosenPath);
    const QString settingsFile = fields.SettingsFile();
    // An earlier backup under the chosen name is replaced only once the update goes on to
    // erase the chip; a retry that stops at its question keeps the settings of the first try.
    PreviousFileKeeper previousBackup(chosenPath);
    if (!previousBackup.Ready()) {
        m_user.Show(QStringLiteral("Прежний файл настроек \"%1\" не удалось сохранить перед "
                                   "заменой. Обновление не начато, прибор не изменён.")
                        .arg(chosenPath));
        return false;
    }

    bool chipErased = false;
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
        const bool erasing = ErasesChip(step.text);
        if (erasing && !ReadyToErase(m_user, programFile, chosenPath, previousBackup)) {
            PutBackEarlierBackup(m_user, chosenPath, previousBackup);
            return false;
        }
        const ProcessOutcome outcome = m_programmer.Run(step.text, argument);
        chipErased = chipErased || (erasing && outcome.started);
        if (!Report(outcome, FailureReport::Line)) {
            if (chipErased)
                Line(QStringLiteral("ВНИМАНИЕ: обновление не завершено, настройки прибора "
                                    "сохранены только в файле \"%1\".")
                         .arg(chosenPath));
            else if (!previousBackup.PutBack())
                Line(KeptAsideLine(chosenPath, previousBackup.Release()));
            return false;
        }

        QString line = QString::fromUtf8(step.successLine);
        if (step.argument == UpdateArgument::ChosenSettingsFile) {
            // The backup as the read wrote it, which the last step writes back unchanged.
            journal.UsesSettings(chosenPath);
            line += QLatin1Char('"') + chosenPath + QLatin1Char('"');
        }
        Line(Stamped(line));
        if (step.pauseAfter) m_sleep.Sleep(kPauseAfterRunMs);
    }
    journal.Succeeded();
    return true;
}
