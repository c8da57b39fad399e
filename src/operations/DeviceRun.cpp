#include "DeviceRun.h"

#include "programmer/CommandLine.h"
#include "programmer/PathCheck.h"
#include "programmer/ProgrammerRunner.h"
#include "shell/MainDialog.h"

ProcessOutcome RunDeviceStep(MainDialog& dialog, OptionText step, const QString& argument) {
    const CommandLine command = DirectCommand(dialog.m_programmerDir, dialog.m_programmerExe, step,
                                              dialog.m_enhancedMode != 0, argument);
    const ProgrammerRunner runner(dialog.GetServices().processLauncher, &dialog);
    return runner.Run(command,
                      dialog.m_showProgrammerWindow ? ProcessWindow::Shown : ProcessWindow::Hidden);
}

QString Stamped(const MainDialog& dialog, const QString& text) {
    return dialog.GetServices().clock.NowUtc().toString(QStringLiteral("HH:mm:ss")) +
           QLatin1Char(' ') + text;
}

bool CheckPassablePaths(MainDialog& dialog, const QStringList& paths) {
    const std::optional<QString> refusal = UnpassablePathMessage(paths);
    if (refusal) dialog.ShowMessage(*refusal);
    return !refusal;
}
