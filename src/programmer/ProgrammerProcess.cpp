#include "programmer/ProgrammerProcess.h"

#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>

namespace {

// Runs in the child between fork and exec, so only async-signal-safe calls.
void PrepareChild(pid_t parent) {
    // Its own process group, so an abort reaches the programmer's own children too.
    ::setpgid(0, 0);
    // The kernel kills the programmer when its parent dies, even by SIGKILL; a parent that died
    // before this call took effect would not be noticed by it, hence the check after it.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(127);
}

}  // namespace

ProgrammerProcess::ProgrammerProcess(const ProcessRequest& request) {
    m_process.setProgram(request.program);
    m_process.setArguments(request.arguments);
    m_process.setStandardInputFile(QProcess::nullDevice());
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    const pid_t parent = ::getpid();
    m_process.setChildProcessModifier([parent] { PrepareChild(parent); });
}

bool ProgrammerProcess::Start() {
    m_process.start();
    return m_process.waitForStarted(-1);
}

void ProgrammerProcess::Abort() {
    const qint64 pid = m_process.processId();
    if (!Running() || pid <= 0) return;
    m_aborted = true;
    ::kill(-static_cast<pid_t>(pid), SIGKILL);
    m_process.kill();
}

void ProgrammerProcess::AbortAndWait() {
    Abort();
    m_process.waitForFinished(5000);
}

ProcessOutcome ProgrammerProcess::Outcome() const {
    if (Running())  // killed, but not gone: never a success
        return {true, 128 + SIGKILL, ProcessEnd::Aborted, SIGKILL};
    if (m_process.exitStatus() == QProcess::NormalExit)
        return {true, static_cast<std::uint32_t>(m_process.exitCode())};
    // Qt reports the signal number as the exit code of a crashed process.
    const int signal = m_process.exitCode();
    return {true, static_cast<std::uint32_t>(128 + signal),
            m_aborted ? ProcessEnd::Aborted : ProcessEnd::Signalled, signal};
}
