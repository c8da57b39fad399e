/*
 * Holds the programmer's location and modes and turns each step into a composed line, which a
 * fresh ProgrammerRunner then starts. Run uses the direct form with the variant that enhanced mode
 * selects. The interpreter and bare entry points use fixed forms and take the console state from
 * the caller.
 */
#include "programmer/DeviceProgrammer.h"

#include "programmer/ProgrammerRunner.h"

void DeviceProgrammer::SetLocation(const QString& directory, const QString& executable) {
    m_programmerDir = directory;
    m_programmerExe = executable;
}

// The copy shares the same launcher, location and modes; only the owner differs.
DeviceProgrammer DeviceProgrammer::OwnedBy(QWidget* owner) const {
    DeviceProgrammer copy(*this);
    copy.m_owner = owner;
    return copy;
}

CommandLine DeviceProgrammer::Compose(OptionText step, const QString& argument) const {
    return DirectCommand(m_programmerDir, m_programmerExe, step, m_enhancedMode, argument);
}

// The console is shown or hidden by the stored flag, not by the caller.
ProcessOutcome DeviceProgrammer::Run(OptionText step, const QString& argument) const {
    return Start(Compose(step, argument),
                 m_showProgrammerWindow ? ProcessWindow::Shown : ProcessWindow::Hidden);
}

ProcessOutcome DeviceProgrammer::RunThroughInterpreter(OptionText step,
                                                       ProcessWindow window) const {
    return Start(InterpreterCommand(m_programmerExe, step), window);
}

ProcessOutcome DeviceProgrammer::RunBare(OptionText step, const QString& argument,
                                         ProcessWindow window) const {
    return Start(BareCommand(m_programmerExe, step, argument), window);
}

// Every form ends here, with one runner per run, built over the shared launcher and this object's
// owner.
ProcessOutcome DeviceProgrammer::Start(const CommandLine& command, ProcessWindow window) const {
    return ProgrammerRunner(m_launcher, m_owner).Run(command, window);
}
