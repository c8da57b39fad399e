#pragma once

#include <QProcess>

#include "platform/Services.h"

// One programmer run as a process, for every launcher: no standard input, its output and error
// merged, a process group of its own so an abort ends whatever it started too, and ended by the
// kernel when qor dies, however qor dies. The outcome says how the run ended.
class ProgrammerProcess {
public:
    explicit ProgrammerProcess(const ProcessRequest& request);

    QProcess& Process() { return m_process; }
    // False when the programmer could not be started.
    bool Start();
    bool Running() const { return m_process.state() != QProcess::NotRunning; }
    bool Aborted() const { return m_aborted; }
    // Ends the programmer and everything in its process group.
    void Abort();
    // For a run that must end now: aborts it and waits a little for it to go.
    void AbortAndWait();
    ProcessOutcome Outcome() const;

private:
    QProcess m_process;
    bool m_aborted = false;
};
