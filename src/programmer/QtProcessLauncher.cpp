#include "programmer/QtProcessLauncher.h"

#include <sys/prctl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QTimer>
#include <csignal>
#include <memory>

#include "programmer/InputBlocker.h"
#include "programmer/OutputTail.h"
#include "programmer/ProgrammerConsole.h"

namespace {

// How long output gathers before the console lays it out: often enough to read as live, seldom
// enough that a programmer printing without pause leaves the window time for the abort button.
constexpr int kOutputBatchMs = 100;

// The state of one run: the process, what it printed, and the console once it is needed.
class ConsoleRun {
public:
    ConsoleRun(QWidget* owner, const ProcessRequest& request)
        : m_owner(owner), m_commandLine(request.commandLine) {
        m_batch.setSingleShot(true);
        m_batch.setInterval(kOutputBatchMs);
        QObject::connect(&m_batch, &QTimer::timeout, &m_batch, [this] { ShowOutput(); });
    }

    QProcess& Process() { return m_process; }
    const QWidget* Console() const { return m_console.get(); }
    bool Aborted() const { return m_aborted; }

    void Show() {
        if (!m_console) {
            m_console = std::make_unique<ProgrammerConsole>(m_owner, m_commandLine);
            QObject::connect(m_console.get(), &ProgrammerConsole::AbortRequested, m_console.get(),
                             [this] { Abort(); });
        }
        ShowOutput();
        m_console->show();
        m_console->raise();
    }

    void TakeOutput() {
        const QString text = m_decoder.decode(m_process.readAllStandardOutput());
        m_tail.Append(text);
        if (m_console && !m_batch.isActive()) m_batch.start();
    }

    // Ends the programmer and whatever it started: they share a process group of their own.
    void Abort() {
        const qint64 pid = m_process.processId();
        if (m_process.state() == QProcess::NotRunning || pid <= 0) return;
        m_aborted = true;
        ::kill(-static_cast<pid_t>(pid), SIGKILL);
        m_process.kill();
    }

private:
    void ShowOutput() {
        m_batch.stop();
        m_console->AppendOutput(m_tail.Take());
    }

    QWidget* m_owner;
    QString m_commandLine;
    QProcess m_process;
    QStringDecoder m_decoder{QStringDecoder::System};
    OutputTail m_tail;  // printed, not yet shown; also all that a hidden console has not shown
    QTimer m_batch;
    std::unique_ptr<ProgrammerConsole> m_console;
    bool m_aborted = false;
};

// Runs in the child between fork and exec, so only async-signal-safe calls.
void PrepareChild(pid_t qor) {
    // Its own process group, so an abort reaches the programmer's own children too.
    ::setpgid(0, 0);
    // The kernel kills the programmer when qor dies, even by SIGKILL; a qor that died before
    // this call took effect would not be noticed by it, hence the check after it.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != qor) ::_exit(127);
}

ProcessOutcome OutcomeOf(const QProcess& process, bool aborted) {
    if (process.state() != QProcess::NotRunning)  // killed, but not gone: never a success
        return {true, 128 + SIGKILL, ProcessEnd::Aborted, SIGKILL};
    if (process.exitStatus() == QProcess::NormalExit)
        return {true, static_cast<std::uint32_t>(process.exitCode())};
    // Qt reports the signal number as the exit code of a crashed process.
    const int signal = process.exitCode();
    return {true, static_cast<std::uint32_t>(128 + signal),
            aborted ? ProcessEnd::Aborted : ProcessEnd::Signalled, signal};
}

}  // namespace

ProcessOutcome QtProcessLauncher::Run(QWidget* owner, const ProcessRequest& request) {
    if (m_running || m_quitting) return {false, 0};
    m_running = true;
    const auto done = qScopeGuard([this] { m_running = false; });

    ConsoleRun run(owner, request);
    QProcess& process = run.Process();
    process.setProgram(request.program);
    process.setArguments(request.arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setProcessChannelMode(QProcess::MergedChannels);
    const pid_t qor = ::getpid();
    process.setChildProcessModifier([qor] { PrepareChild(qor); });

    QEventLoop loop;
    QObject::connect(&process, &QProcess::readyReadStandardOutput, &loop,
                     [&run] { run.TakeOutput(); });
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);

    process.start();
    if (!process.waitForStarted(-1)) return {false, 0};
    m_abortRun = [&run] { run.Abort(); };
    const auto abortable = qScopeGuard([this] { m_abortRun = nullptr; });

    InputBlocker blocker;
    const auto show = [&run, &blocker] {
        run.Show();
        blocker.LetThrough(run.Console());
    };
    QTimer hiddenConsole;
    if (request.window == ProcessWindow::Shown) {
        show();
    } else {
        hiddenConsole.setSingleShot(true);
        QObject::connect(&hiddenConsole, &QTimer::timeout, &loop, show);
        hiddenConsole.start(m_hiddenConsoleDelayMs);
    }
    if (process.state() != QProcess::NotRunning) loop.exec();
    if (process.state() != QProcess::NotRunning) {
        // The loop returned before the programmer ended: every loop is ending, qor is quitting.
        run.Abort();
        process.waitForFinished(5000);
    }
    return OutcomeOf(process, run.Aborted());
}

void QtProcessLauncher::QuitApplication() {
    m_quitting = true;
    if (m_abortRun) m_abortRun();
    QCoreApplication::exit();
}
