#pragma once

#include <QString>

#include "platform/Services.h"
#include "programmer/CommandForms.h"
#include "programmer/OptionTexts.h"

class QWidget;

// What the program knows of its programmer, in one place: where it is, which variant of the
// option texts enhanced mode selects, whether its console shows, and how a step is started.
// Operations and dialogs are given this object instead of reaching into the main window.
class DeviceProgrammer {
public:
    DeviceProgrammer(ProcessLauncher& launcher, QWidget* owner)
        : m_launcher(launcher), m_owner(owner) {}

    void SetLocation(const QString& directory, const QString& executable);
    const QString& Directory() const { return m_programmerDir; }
    const QString& Executable() const { return m_programmerExe; }

    void SetEnhanced(bool enhanced) { m_enhancedMode = enhanced; }
    bool Enhanced() const { return m_enhancedMode; }
    bool ConsoleShown() const { return m_showProgrammerWindow; }

    // One step in the direct form: the quoted programmer path, the step's option text in the
    // variant enhanced mode selects, then `argument` where the step takes one.
    ProcessOutcome Run(OptionText step, const QString& argument = {}) const;
    // The fuse dialog's steps, through the command interpreter or by the bare name; each
    // step fixes its console state itself.
    ProcessOutcome RunThroughInterpreter(OptionText step, ProcessWindow window) const;
    ProcessOutcome RunBare(OptionText step, const QString& argument, ProcessWindow window) const;

    // The same programmer with its console over another window: a modal dialog that starts runs
    // of its own would block a console owned by the main window, and with it "Прервать".
    DeviceProgrammer OwnedBy(QWidget* owner) const;

    // The direct line Run starts for a step.
    CommandLine Compose(OptionText step, const QString& argument = {}) const;

private:
    ProcessOutcome Start(const CommandLine& command, ProcessWindow window) const;

    ProcessLauncher& m_launcher;
    QWidget* m_owner;
    QString m_programmerDir;
    QString m_programmerExe;
    bool m_enhancedMode = false;
    // Kept because the console is where a run shows its progress and its abort button: nothing
    // in the program hides it for the main window's runs.
    bool m_showProgrammerWindow = true;
};
