#pragma once

#include "platform/Services.h"
#include "programmer/CommandForms.h"

class QWidget;

// One run of the programmer: starts a composed line and waits, without a time-out, until the
// programmer ends. A line that cannot be started gives started=false at once and no exit code.
class ProgrammerRunner {
public:
    ProgrammerRunner(ProcessLauncher& launcher, QWidget* owner)
        : m_launcher(launcher), m_owner(owner) {}

    ProcessOutcome Run(const CommandLine& command, ProcessWindow window) const;

private:
    ProcessLauncher& m_launcher;
    QWidget* m_owner;
};

// What is started for a line. Direct and bare lines run without a shell; a bare name is looked up
// in the program's own directory, then the current directory, then PATH. Interpreter lines run
// through /bin/sh, which looks for the programmer in the current directory first.
ProcessRequest LaunchRequest(const CommandLine& command, ProcessWindow window);
