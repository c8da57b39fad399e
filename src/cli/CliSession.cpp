/*
 * Runs one parsed command-line request without a window by building a DeviceSession for each
 * command from members shared across commands: output, boxes, named files, the programmer, clock,
 * sleep and profile. Run first checks the paths and the working directory, locates the programmer
 * executable for the operating system, then dispatches to one command. Every command ends in
 * Finish, which emits a last object with the journal row and the exit code. Operation runs are
 * counted, which lets Finish tell a failure before any run from one after. A termination signal
 * sets m_interrupted, quits the launcher and breaks any wait, so Wait, WaitForEnter and the
 * repeated production line can stop.
 */
#include "cli/CliSession.h"

#include <unistd.h>

#include <QDir>
#include <QSettings>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>

#include "cli/FuseArguments.h"
#include "cli/OverriddenProfile.h"
#include "cli/ProductionLine.h"
#include "fuses/FuseOptions.h"
#include "journal/JournalRow.h"
#include "operations/DeviceSession.h"
#include "platform/CommandError.h"
#include "programmer/OperatingSystem.h"
#include "programmer/PathCheck.h"

namespace {

// The file fields of one command line: the files it names.
class NamedFiles : public FileFields {
public:
    // Holds the paths by value. The session may change them through the setters without touching
    // the request.
    NamedFiles(QString program, QString settings)
        : m_program(std::move(program)), m_settings(std::move(settings)) {}
    QString ProgramFile() const override { return m_program; }
    QString SettingsFile() const override { return m_settings; }
    void SetProgramFile(const QString& path) override { m_program = path; }
    void SetSettingsFile(const QString& path) override { m_settings = path; }

private:
    QString m_program;
    QString m_settings;
};

// Writes the raw bytes unconverted and flushes at once, so verbose output appears in order.
void ToStandardError(const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
    std::fflush(stderr);
}

// The window's profile, whichever program reads it.
QString WindowProfileFile() {
    // Only the file name of the window's settings store is taken, so this program reads the same
    // profile file the window writes.
    return QSettings(QStringLiteral("Vostar"), QStringLiteral("qor")).fileName();
}

}  // namespace

// Counts the run before delegating, whether or not it starts. In verbose mode the command line is
// echoed to standard error first.
ProcessOutcome CountingLauncher::Run(QWidget* owner, const ProcessRequest& request) {
    ++m_runs;
    if (m_verbose) ToStandardError(request.commandLine.toUtf8() + '\n');
    return m_launcher.Run(owner, request);
}

// Process output reaches standard error only in verbose mode; otherwise the handler is empty.
CliSession::CliSession(const CliRequest& request)
    : m_request(request),
      m_profile(WindowProfileFile()),
      m_output(m_clock, request.json),
      m_launcher(request.verbose ? HeadlessProcessLauncher::OutputHandler(&ToStandardError)
                                 : HeadlessProcessLauncher::OutputHandler()) {
    // Stops the running programmer and leaves any event loop Wait or WaitForEnter is blocked in,
    // so that they return false.
    QObject::connect(&m_signals, &TerminationSignals::Received, [this] {
        m_interrupted = true;
        m_launcher.Quit();
        if (m_waiting) m_waiting->quit();
    });
}

int CliSession::Run() {
    // Refused here, before anything runs: the programmer is given each path in double quotes.
    QStringList paths{m_request.workDir, m_request.programFile, m_request.settingsFile};
    // Files that were not given are left out, so only named paths can cause a refusal.
    paths.removeAll(QString());
    // No run has happened yet, so Finish reports this as refused rather than failed.
    if (const std::optional<QString> refusal = UnpassablePathMessage(paths)) {
        m_output.Box(*refusal);
        return Finish(false, std::nullopt);
    }
    // The request's paths were made absolute at parse time, so changing directory does not move
    // them.
    if (!m_request.workDir.isEmpty() && !QDir::setCurrent(m_request.workDir)) {
        m_output.Box(QStringLiteral("Рабочий каталог \"%1\" недоступен.").arg(m_request.workDir));
        return Finish(false, std::nullopt);
    }
    // The lambda only shows a box for an unrecognised system; the class it returns is used either
    // way.
    const OsClass osClass = ClassifyOperatingSystem(
        m_osVersion, [this] { m_output.Box(QString::fromLatin1(kUnrecognisedOsText)); });
    // The programmer is looked for in the working directory, which is the current one after the
    // change above.
    m_programmer.SetLocation(QDir::currentPath(), ProgrammerExeFor(osClass));
    // The window's enhanced mode is where its reads and auto-programming are; the update runs
    // as the window starts it.
    m_programmer.SetEnhanced(m_request.command != CliCommand::Update);

    switch (m_request.command) {
        case CliCommand::Describe:
            return Describe();
        case CliCommand::Update:
            return Update();
        case CliCommand::ReadSettings:
            return ReadSettings();
        case CliCommand::ReadProgram:
            return ReadProgram();
        case CliCommand::AutoProgram:
            // With --repeat the whole session is handed to RunProductionLine instead of a single
            // run.
            return m_request.repeat ? RunProductionLine(*this, m_request) : AutoProgram();
        case CliCommand::FusesRead:
            return FusesRead();
        case CliCommand::FusesWrite:
            return FusesWrite();
        case CliCommand::Erase:
            return Erase();
    }
    // Reached only for a value outside the enum.
    return kExitRefused;
}

int CliSession::Finish(bool ok, const std::optional<JournalRow>& row) {
    // Example: a path refusal shows a box with zero counted runs and gives kExitRefused. A
    // programmer error after one run gives kExitFailed.
    const int exit = ok ? kExitDone : m_counting.Runs() == 0 ? kExitRefused : kExitFailed;
    // The row as the session appended it to the journal; a command that never got to an
    // operation has its result alone.
    JsonFields last;
    if (row) {
        // The row's fields are paired with JournalColumns by position.
        const QStringList fields = row->Fields();
        for (qsizetype i = 0; i < fields.size(); ++i)
            last.emplace_back(JournalColumns()[i], fields[i]);
    } else {
        last.emplace_back(QStringLiteral("result"),
                          ok ? QStringLiteral("ok") : QStringLiteral("failed"));
    }
    last.emplace_back(QStringLiteral("exit"), exit);
    m_output.Object(last);
    // Cleared so that in repeated runs each Finish counts only the runs of its own operation.
    m_counting.Reset();
    return exit;
}

// Only CommandError is caught: its text goes into a box and the operation counts as failed. Other
// exceptions propagate.
bool CliSession::Guarded(const std::function<bool()>& operation) {
    try {
        return operation();
    } catch (const CommandError& error) {
        m_output.Box(error.Text());
        return false;
    }
}

int CliSession::Describe() {
    const DeviceSession session(SessionUser{m_output, m_boxes, m_files, m_waitCursor, nullptr},
                                m_programmer, m_clock, m_sleep, m_profile);
    // The description says in a box that the file cannot be read.
    const bool ok = Guarded([&] {
        // Success means no new box appeared while describing, judged by comparing the count of
        // boxes shown before and after.
        const int boxesBefore = m_boxes.Shown();
        session.DescribeProgram(m_request.programFile);
        return m_boxes.Shown() == boxesBefore;
    });
    return Finish(ok, std::nullopt);
}

int CliSession::Update() {
    DeviceSession session(SessionUser{m_output, m_boxes, m_files, m_waitCursor, nullptr},
                          m_programmer, m_clock, m_sleep, m_profile);
    // The backup path does not go through the fields. It reaches the session through m_files,
    // together with the overwrite flag.
    NamedFiles fields(m_request.programFile, {});
    m_files.Name(m_request.settingsFile, m_request.overwrite);
    // The answer the question boxes give is set from --accept-blank-settings.
    m_boxes.AnswerYes(m_request.acceptBlankSettings);
    const bool ok = Guarded([&] { return session.UpdateDevice(fields); });
    return Finish(ok, session.LastJournalRow());
}

int CliSession::ReadSettings() {
    DeviceSession session(SessionUser{m_output, m_boxes, m_files, m_waitCursor, nullptr},
                          m_programmer, m_clock, m_sleep, m_profile);
    NamedFiles fields({}, {});
    // The file question is answered with the named path; the overwrite flag decides whether an
    // existing file may be replaced.
    m_files.Name(m_request.settingsFile, m_request.overwrite);
    const bool ok = Guarded([&] { return session.ReadDeviceSettings(fields); });
    return Finish(ok, session.LastJournalRow());
}

int CliSession::ReadProgram() {
    DeviceSession session(SessionUser{m_output, m_boxes, m_files, m_waitCursor, nullptr},
                          m_programmer, m_clock, m_sleep, m_profile);
    NamedFiles fields({}, {});
    m_files.Name(m_request.programFile, m_request.overwrite);
    const bool ok = Guarded([&] { return session.ReadDeviceProgram(fields); });
    return Finish(ok, session.LastJournalRow());
}

int CliSession::AutoProgramOnce() {
    // The stored profile is read anew on every call and the command-line overrides are applied on
    // top of it.
    const ProfileChange change = OverrideAutoProgProfile(
        ReadAutoProgProfile(m_profile), m_request.fuses, m_request.locks, m_request.lockMode);
    if (!change.error.isEmpty()) {
        m_output.Box(change.error);
        return Finish(false, std::nullopt);
    }
    const AutoProgProfile& profile = change.profile;
    // Refused before any run when neither the profile nor the command line gives anything to
    // program.
    if (!profile.m_progFuses && !profile.m_progLocks && m_request.programFile.isEmpty() &&
        m_request.settingsFile.isEmpty()) {
        m_output.Box(
            QStringLiteral("Автопрограммированию нечего делать: профиль не включает "
                           "ни fuse-, ни lock-биты, а файлы не заданы."));
        return Finish(false, std::nullopt);
    }
    // The session sees the overridden profile in place of m_profile.
    OverriddenProfile overridden(m_profile, profile);
    DeviceSession session(SessionUser{m_output, m_boxes, m_files, m_waitCursor, nullptr},
                          m_programmer, m_clock, m_sleep, overridden);
    const NamedFiles fields(m_request.programFile, m_request.settingsFile);
    const bool ok = Guarded([&] { return session.AutoProgram(fields); });
    return Finish(ok, session.LastJournalRow());
}

int CliSession::AutoProgram() { return AutoProgramOnce(); }

int CliSession::FusesRead() {
    DeviceSession session(SessionUser{m_output, m_boxes, m_files, m_waitCursor, nullptr},
                          m_programmer, m_clock, m_sleep, m_profile);
    const bool ok = Guarded([&] {
        const std::optional<FuseSet> read = session.ReadFuses(FuseSet{});
        if (!read) return false;
        // Each line describing the read fuses is appended as its own message.
        for (const QString& line : FuseReadLines(*read)) m_output.AppendMessage(line);
        return true;
    });
    return Finish(ok, session.LastJournalRow());
}

int CliSession::FusesWrite() {
    // Checked before anything runs; applied to what the controller holds, so the fields the
    // command line leaves out keep their values.
    const FuseChange check = ApplyFuseAssignments(FuseSet{}, m_request.assignments);
    // Invalid assignments are reported before any session exists, so the exit is refused.
    if (!check.error.isEmpty()) {
        m_output.Box(check.error);
        return Finish(false, std::nullopt);
    }
    DeviceSession session(SessionUser{m_output, m_boxes, m_files, m_waitCursor, nullptr},
                          m_programmer, m_clock, m_sleep, m_profile);
    const bool ok = Guarded([&] {
        const std::optional<FuseSet> read = session.ReadFuses(FuseSet{});
        if (!read) return false;
        // The error of this application is not looked at, because the same assignments passed the
        // check above.
        const FuseSet wanted = ApplyFuseAssignments(*read, m_request.assignments).fuses;
        if (!session.WriteFuses(wanted)) return false;
        m_output.AppendMessage(QStringLiteral("Fuse-биты записаны: ") + ComposeFuseOptions(wanted));
        return true;
    });
    return Finish(ok, session.LastJournalRow());
}

int CliSession::Erase() {
    DeviceSession session(SessionUser{m_output, m_boxes, m_files, m_waitCursor, nullptr},
                          m_programmer, m_clock, m_sleep, m_profile);
    const bool ok = Guarded([&] { return session.EraseChip(); });
    return Finish(ok, session.LastJournalRow());
}

bool CliSession::ControllerAnswers() {
    // Past the counting launcher: a poll is no run of an operation.
    DeviceProgrammer probe(m_launcher, nullptr);
    // The probe uses the main programmer's directory and executable. It succeeds only if the
    // process started, exited normally and returned 0.
    probe.SetLocation(m_programmer.Directory(), m_programmer.Executable());
    const ProcessOutcome outcome = probe.Run(OptionText::ProbeController);
    return outcome.started && outcome.end == ProcessEnd::Exited && outcome.exitCode == 0;
}

bool CliSession::Wait(int ms) {
    // An interruption that came before the call returns at once. Otherwise a local loop runs until
    // the timer or a termination signal ends it.
    if (m_interrupted) return false;
    QEventLoop loop;
    m_waiting = &loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    m_waiting = nullptr;
    return !m_interrupted;
}

bool CliSession::WaitForEnter() {
    while (!m_interrupted) {
        // One buffered line is consumed per call; text after its newline stays in m_input for the
        // next call.
        if (const qsizetype end = m_input.indexOf('\n'); end >= 0) {
            m_input.remove(0, end + 1);
            return true;
        }
        // After end of input, false is returned once no complete line is left in the buffer.
        if (m_inputEnded) return false;
        QEventLoop loop;
        m_waiting = &loop;
        QSocketNotifier notifier(STDIN_FILENO, QSocketNotifier::Read);
        QObject::connect(&notifier, &QSocketNotifier::activated, &loop, [this, &loop] {
            char buffer[4096];
            const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
            // A count of 0 is end of file and a negative count is a read error; both end the input
            // for good.
            if (count <= 0)
                m_inputEnded = true;
            else
                m_input.append(buffer, count);
            loop.quit();
        });
        loop.exec();
        m_waiting = nullptr;
    }
    return false;
}
