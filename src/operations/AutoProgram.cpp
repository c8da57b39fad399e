#include "firmware/ImageFileCheck.h"
#include "fuses/AutoProgOptions.h"
#include "fuses/AutoProgProfile.h"
#include "operations/DeviceRun.h"
#include "programmer/ExitCodes.h"
#include "programmer/PathCheck.h"
#include "programmer/ProgrammerOutputFile.h"
#include "shell/MainDialog.h"

namespace {

// The flash and EEPROM steps say in a box that the programmer could not be started.
enum class StartFailureBox { No, Yes };

// Runs one step and reports how it failed; true when it succeeded. A failed step does not end
// the run.
bool RunStep(MainDialog& dialog, OptionText step, const QString& argument, StartFailureBox box) {
    const ProcessOutcome outcome = dialog.Programmer().Run(step, argument);
    return box == StartFailureBox::Yes ? ReportRunOutcomeWithBox(dialog, outcome)
                                       : ReportRunOutcome(dialog, outcome);
}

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
// profile or a filled file field asks for it, in that order.
void MainDialog::AutoProgram() {
    const ProgrammerOutputFile output;
    if (!output.IsOpen()) ShowMessage(QString::fromLatin1(kCannotCreateFileText));

    ProfileService& profile = GetServices().profile;
    const AutoProgProfile stored = ReadAutoProgProfile(profile);
    m_autoProgFuses = stored.m_progFuses;
    m_autoProgLocks = stored.m_progLocks;
    const bool flash = !m_programFile.isEmpty();
    const bool eeprom = !m_settingsFile.isEmpty();
    if (!m_autoProgFuses && !flash && !eeprom && !m_autoProgLocks) return;
    if (const auto refusal =
            UnpassablePathMessage({m_programmer.Directory(), m_programFile, m_settingsFile})) {
        ShowMessage(*refusal);
        return;
    }
    if (const std::optional<QString> problem = FirstBadFile(m_programFile, m_settingsFile)) {
        AppendMessage(*problem);
        AppendMessage(QStringLiteral("Автопрограммирование не начато, прибор не изменён."));
        return;
    }

    int steps = 0;
    int failed = 0;
    // Counts the step and says whether it succeeded.
    const auto ran = [&](bool succeeded) {
        ++steps;
        if (!succeeded) ++failed;
        return succeeded;
    };
    const QString firstStamp = TimeStamp(*this);
    if (m_autoProgFuses) {
        AppendMessage(firstStamp + QStringLiteral(" Программирование fuse-битов..."));
        if (ran(RunStep(*this, OptionText::AutoProgFuses, AutoProgFuseOptions(profile),
                        StartFailureBox::No)))
            AppendMessage(Stamped(*this, QStringLiteral("Fuse-биты успешно запрограммированы.")));
    }
    if (flash) {
        AppendMessage(Stamped(*this, QStringLiteral("Программирование flash...")));
        if (ran(RunStep(*this, OptionText::AutoProgFlash, m_programFile, StartFailureBox::Yes)))
            AppendMessage(Stamped(*this, QStringLiteral("Flash успешно запрограммирована.")));
    }
    if (eeprom) {
        AppendMessage(Stamped(*this, QStringLiteral("Программирование eeprom...")));
        if (ran(RunStep(*this, OptionText::AutoProgEeprom, m_settingsFile, StartFailureBox::Yes)))
            AppendMessage(Stamped(*this, QStringLiteral("Eeprom успешно запрограммирована.")));
    }
    bool locksWritten = false;
    if (m_autoProgLocks) {
        AppendMessage(Stamped(*this, QStringLiteral("Программирование lock-битов...")));
        locksWritten = ran(RunStep(*this, OptionText::AutoProgLocks, AutoProgLockOptions(profile),
                                   StartFailureBox::No));
        if (locksWritten)
            AppendMessage(Stamped(*this, QStringLiteral("Lock-биты успешно запрограммированы.")));
    }
    AppendMessage(Stamped(*this, SummaryLine(steps, failed)));
    // Kept because the blank line has always closed a run whose lock bits were written.
    if (locksWritten) AppendMessage(QStringLiteral(" "));
}
