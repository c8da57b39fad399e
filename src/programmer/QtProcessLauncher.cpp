#include "programmer/QtProcessLauncher.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QTimer>
#include <memory>

#include "programmer/InputBlocker.h"
#include "programmer/OutputTail.h"
#include "programmer/ProgrammerConsole.h"
#include "programmer/ProgrammerProcess.h"

namespace {

// How long output gathers before the console lays it out: often enough to read as live, seldom
// enough that a programmer printing without pause leaves the window time for the abort button.
constexpr int kOutputBatchMs = 100;

// The state of one run: the process, what it printed, and the console once it is needed.
class ConsoleRun {
public:
    ConsoleRun(QWidget* owner, const ProcessRequest& request)
        : m_owner(owner), m_commandLine(request.commandLine), m_process(request) {
        m_batch.setSingleShot(true);
        m_batch.setInterval(kOutputBatchMs);
        QObject::connect(&m_batch, &QTimer::timeout, &m_batch, [this] { ShowOutput(); });
    }

    ProgrammerProcess& Process() { return m_process; }
    const QWidget* Console() const { return m_console.get(); }

    void Show() {
        if (!m_console) {
            m_console = std::make_unique<ProgrammerConsole>(m_owner, m_commandLine);
            QObject::connect(m_console.get(), &ProgrammerConsole::AbortRequested, m_console.get(),
                             [this] { m_process.Abort(); });
        }
        ShowOutput();
        m_console->show();
        m_console->raise();
    }

    void TakeOutput() {
        const QString text = m_decoder.decode(m_process.Process().readAllStandardOutput());
        m_tail.Append(text);
        if (m_console && !m_batch.isActive()) m_batch.start();
    }

private:
    void ShowOutput() {
        m_batch.stop();
        m_console->AppendOutput(m_tail.Take());
    }

    QWidget* m_owner;
    QString m_commandLine;
    ProgrammerProcess m_process;
    QStringDecoder m_decoder{QStringDecoder::System};
    OutputTail m_tail;  // printed, not yet shown; also all that a hidden console has not shown
    QTimer m_batch;
    std::unique_ptr<ProgrammerConsole> m_console;
};

}  // namespace

ProcessOutcome QtProcessLauncher::Run(QWidget* owner, const ProcessRequest& request) {
    if (m_running || m_quitting) return {false, 0};
    m_running = true;
    const auto done = qScopeGuard([this] { m_running = false; });

    ConsoleRun run(owner, request);
    ProgrammerProcess& process = run.Process();

    QEventLoop loop;
    QObject::connect(&process.Process(), &QProcess::readyReadStandardOutput, &loop,
                     [&run] { run.TakeOutput(); });
    QObject::connect(&process.Process(), &QProcess::finished, &loop, &QEventLoop::quit);

    if (!process.Start()) return {false, 0};
    m_abortRun = [&process] { process.Abort(); };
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
    if (process.Running()) loop.exec();
    // The loop returned before the programmer ended: every loop is ending, qor is quitting.
    if (process.Running()) process.AbortAndWait();
    return process.Outcome();
}

void QtProcessLauncher::QuitApplication() {
    m_quitting = true;
    if (m_abortRun) m_abortRun();
    QCoreApplication::exit();
}
