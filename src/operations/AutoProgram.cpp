#include "firmware/ImageFileCheck.h"
#include "fuses/AutoProgOptions.h"
#include "fuses/AutoProgProfile.h"
#include "operations/DeviceSession.h"
#include "programmer/PathCheck.h"
#include "programmer/ProgrammerOutputFile.h"
#include "programmer/RunBoxTexts.h"

namespace {

// The fuse and flash steps begin with a chip erase, so every file a later step writes is read
// whole before the first run: a typo in a name must leave the controller as it was. The line
// that says what is wrong with the first bad file, or nothing.
std::optional<QString> FirstBadFile(const QString& programFile, const QString& settingsFile) {
    if (!programFile.isEmpty())
        if (std::optional<QString> problem = CheckProgramImage(programFile)) return problem;
    if (!settingsFile.isEmpty()) return CheckSavedSettings(settingsFile).problem;
    return std::nullopt;
}

// The closing line: a failed step's lines may have scrolled far above it.
QString SummaryLine(int steps, int failed) {
    if (failed == 0) return QStringLiteral("Автопрограммирование завершено: все шаги выполнены.");
    return QStringLiteral(
               "Автопрограммирование завершено с ошибками: не выполнено шагов — %1 из %2.")
        .arg(failed)
        .arg(steps);
}

}  // namespace

// Prepares a controller in one press: fuses, flash, EEPROM and lock bits, each when the stored
// profile or a filled file field asks for it, in that order. A failed step does not end the run.
bool DeviceSession::AutoProgram(const FileFields& fields) {
    JournalEntry journal = StartJournal(JournalOperation::AutoProgram);
    const ProgrammerOutputFile output;
    if (!output.IsOpen()) m_user.Show(QString::fromLatin1(kCannotCreateFileText));

    // Read once: the steps of one run use one profile.
    const AutoProgProfile stored = ReadAutoProgProfile(m_profile);
    const QString programFile = fields.ProgramFile();
    const QString settingsFile = fields.SettingsFile();
    const bool flash = !programFile.isEmpty();
    const bool eeprom = !settingsFile.isEmpty();
    if (!stored.m_progFuses && !flash && !eeprom && !stored.m_progLocks) {
        journal.Cancel();
        return false;
    }
    if (flash) journal.UsesProgram(programFile);
    if (eeprom) journal.UsesSettings(settingsFile);
    if (const auto refusal =
            UnpassablePathMessage({m_programmer.Directory(), programFile, settingsFile})) {
        m_user.Show(*refusal);
        return false;
    }
    if (const std::optional<QString> problem = FirstBadFile(programFile, settingsFile)) {
        Line(*problem);
        Line(QStringLiteral("Автопрограммирование не начато, прибор не изменён."));
        return false;
    }

    int steps = 0;
    int failed = 0;
    // Counts the step and says whether it succeeded.
    const auto ran = [&](bool succeeded) {
        ++steps;
        if (!succeeded) ++failed;
        return succeeded;
    };
    // The flash and EEPROM steps also say in a box that the programmer could not be started.
    const QString firstStamp = TimeStamp();
    if (stored.m_progFuses) {
        Line(firstStamp + QStringLiteral(" Программирование fuse-битов..."));
        if (ran(Report(m_programmer.Run(OptionText::AutoProgFuses, AutoProgFuseOptions(stored)),
                       FailureReport::Line)))
            Line(Stamped(QStringLiteral("Fuse-биты успешно запрограммированы.")));
    }
    if (flash) {
        Line(Stamped(QStringLiteral("Программирование flash...")));
        if (ran(Report(m_programmer.Run(OptionText::AutoProgFlash, programFile),
                       FailureReport::LineAndBox)))
            Line(Stamped(QStringLiteral("Flash успешно запрограммирована.")));
    }
    if (eeprom) {
        Line(Stamped(QStringLiteral("Программирование eeprom...")));
        if (ran(Report(m_programmer.Run(OptionText::AutoProgEeprom, settingsFile),
                       FailureReport::LineAndBox)))
            Line(Stamped(QStringLiteral("Eeprom успешно запрограммирована.")));
    }
    bool locksWritten = false;
    if (stored.m_progLocks) {
        Line(Stamped(QStringLiteral("Программирование lock-битов...")));
        locksWritten =
            ran(Report(m_programmer.Run(OptionText::AutoProgLocks, AutoProgLockOptions(stored)),
                       FailureReport::Line));
        if (locksWritten) Line(Stamped(QStringLiteral("Lock-биты успешно запрограммированы.")));
    }
    Line(Stamped(SummaryLine(steps, failed)));
    // Kept because the blank line has always closed a run whose lock bits were written.
    if (locksWritten) Line(QStringLiteral(" "));
    if (failed != 0) return false;
    journal.Succeeded();
    return true;
}
