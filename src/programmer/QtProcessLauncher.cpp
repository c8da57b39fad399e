#include "programmer/QtProcessLauncher.h"

#include <QApplication>
#include <QEventLoop>
#include <QProcess>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QTimer>
#include <QWindow>
#include <memory>

#include "programmer/ProgrammerConsole.h"

namespace {

// The state of one run: the process, and the console once it is needed.
class ConsoleRun {
public:
    ConsoleRun(QWidget* owner, const ProcessRequest& request)
        : m_owner(owner), m_commandLine(request.commandLine) {}

    QProcess& Process() { return m_process; }
    const QWidget* Console() const { return m_console.get(); }

    void Show() {
        if (!m_console) {
            m_console = std::make_unique<ProgrammerConsole>(m_owner, m_commandLine);
            m_console->AppendOutput(m_pending);
            m_pending.clear();
            QObject::connect(m_console.get(), &ProgrammerConsole::AbortRequested, &m_process,
                             &QProcess::kill);
        }
        m_console->show();
        m_console->raise();
    }

    void TakeOutput() {
        const QString text = m_decoder.decode(m_process.readAllStandardOutput());
        if (m_console) {
            m_console->AppendOutput(text);
        } else {
            m_pending += text;
        }
    }

private:
    QWidget* m_owner;
    QString m_commandLine;
    QProcess m_process;
    QStringDecoder m_decoder{QStringDecoder::System};
    QString m_pending;  // what the programmer printed before its console was shown
    std::unique_ptr<ProgrammerConsole> m_console;
};

// Drops user input meant for any window but the console while a run lasts.
class InputBlocker : public QObject {
public:
    explicit InputBlocker(const ConsoleRun& run) : m_run(run) { qApp->installEventFilter(this); }
    ~InputBlocker() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* target, QEvent* event) override {
        return IsUserInput(event) && !InConsole(target);
    }

private:
    static bool IsUserInput(const QEvent* event) {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::Shortcut:
            case QEvent::ShortcutOverride:
            case QEvent::ContextMenu:
            case QEvent::TouchBegin:
            case QEvent::TouchUpdate:
            case QEvent::TouchEnd:
            case QEvent::TabletPress:
            case QEvent::TabletRelease:
                return true;
            case QEvent::Close:  // the window manager's close box, not our own close calls
                return event->spontaneous();
            default:
                return false;
        }
    }

    bool InConsole(QObject* target) const {
        const QWidget* console = m_run.Console();
        if (!console) return false;
        if (target == console->windowHandle()) return true;
        const auto* widget = qobject_cast<const QWidget*>(target);
        return widget && widget->window() == console;
    }

    const ConsoleRun& m_run;
};

std::uint32_t ExitCodeOf(const QProcess& process) {
    // Qt reports the signal number as the exit code of a crashed process.
    const int code = process.exitCode();
    return static_cast<std::uint32_t>(process.exitStatus() == QProcess::CrashExit ? 128 + code
                                                                                  : code);
}

}  // namespace

ProcessOutcome QtProcessLauncher::Run(QWidget* owner, const ProcessRequest& request) {
    if (m_running) return {false, 0};
    m_running = true;
    const auto done = qScopeGuard([this] { m_running = false; });

    ConsoleRun run(owner, request);
    QProcess& process = run.Process();
    process.setProgram(request.program);
    process.setArguments(request.arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setProcessChannelMode(QProcess::MergedChannels);

    QEventLoop loop;
    QObject::connect(&process, &QProcess::readyReadStandardOutput, &loop,
                     [&run] { run.TakeOutput(); });
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);

    process.start();
    if (!process.waitForStarted(-1)) return {false, 0};

    const InputBlocker blocker(run);
    QTimer hiddenConsole;
    if (request.window == ProcessWindow::Shown) {
        run.Show();
    } else {
        hiddenConsole.setSingleShot(true);
        QObject::connect(&hiddenConsole, &QTimer::timeout, &loop, [&run] { run.Show(); });
        hiddenConsole.start(m_hiddenConsoleDelayMs);
    }
    if (process.state() != QProcess::NotRunning) loop.exec();
    run.TakeOutput();
    return {true, ExitCodeOf(process)};
}
