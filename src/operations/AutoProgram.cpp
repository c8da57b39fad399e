#include "fuses/AutoProgOptions.h"
#include "fuses/AutoProgProfile.h"
#include "operations/DeviceRun.h"
#include "programmer/ExitCodeLines.h"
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

    const QString firstStamp = TimeStamp(*this);
    if (m_autoProgFuses) {
        AppendMessage(firstStamp + QStringLiteral(" Программирование fuse-битов..."));
        if (RunStep(*this, OptionText::AutoProgFuses, AutoProgFuseOptions(profile),
                    StartFailureBox::No))
            AppendMessage(Stamped(*this, QStringLiteral("Fuse-биты успешно запрограммированы.")));
    }
    if (flash) {
        AppendMessage(Stamped(*this, QStringLiteral("Программирование flash...")));
        if (RunStep(*this, OptionText::AutoProgFlash, m_programFile, StartFailureBox::Yes))
            AppendMessage(Stamped(*this, QStringLiteral("Flash успешно запрограммирована.")));
    }
    if (eeprom) {
        AppendMessage(Stamped(*this, QStringLiteral("Программирование eeprom...")));
        if (RunStep(*this, OptionText::AutoProgEeprom, m_settingsFile, StartFailureBox::Yes))
            AppendMessage(Stamped(*this, QStringLiteral("Eeprom успешно запрограммирована.")));
    }
    if (m_autoProgLocks) {
        AppendMessage(Stamped(*this, QStringLiteral("Программирование lock-битов...")));
        if (RunStep(*this, OptionText::AutoProgLocks, AutoProgLockOptions(profile),
                    StartFailureBox::No)) {
            AppendMessage(Stamped(*this, QStringLiteral("Lock-биты успешно запрограммированы.")));
            AppendMessage(QStringLiteral(" "));
        }
    }
}
