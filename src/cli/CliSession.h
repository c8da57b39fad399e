#pragma once

#include <QEventLoop>
#include <functional>
#include <optional>

#include "cli/CliArguments.h"
#include "cli/CliUser.h"
#include "journal/JournalRow.h"
#include "platform/CoreServices.h"
#include "platform/TerminationSignals.h"
#include "programmer/DeviceProgrammer.h"
#include "programmer/HeadlessProcessLauncher.h"

// Exit statuses: the operation was done, it ran and failed, or nothing ran (a usage error, or an
// input refused before the programmer was started).
enum CliExit { kExitDone = 0, kExitFailed = 1, kExitRefused = 2 };

// Counts the runs an operation starts, so a failure before the first one reads as a refusal; with
// --verbose it also puts each run's command line on standard error, as the console's title.
class CountingLauncher : public ProcessLauncher {
public:
    CountingLauncher(ProcessLauncher& launcher, bool verbose)
        : m_launcher(launcher), m_verbose(verbose) {}
    ProcessOutcome Run(QWidget* owner, const ProcessRequest& request) override;
    int Runs() const { return m_runs; }
    void Reset() { m_runs = 0; }

private:
    ProcessLauncher& m_launcher;
    bool m_verbose;
    int m_runs = 0;
};

// One invocation of qor-cli: the services without a window, the programmer in the working
// directory, and the operation the command line names.
class CliSession {
public:
    explicit CliSession(const CliRequest& request);

    // Runs the command; the exit status.
    int Run();

    // For the production line: one auto-programming of one controller, its exit status.
    int AutoProgramOnce();
    // Whether a controller answers with the part's signature, asked without any output.
    bool ControllerAnswers();
    // Waits `ms`, or less when a termination signal comes; false then.
    bool Wait(int ms);
    // The next line of standard input; false at its end or on a termination signal.
    bool WaitForEnter();
    bool Interrupted() const { return m_interrupted; }
    CliOutput& Output() { return m_output; }

private:
    // Prints the last JSON object: the journal row the operation left, if it got to one, and
    // the exit status, which it gives.
    int Finish(bool ok, const std::optional<JournalRow>& row);
    // Runs `operation`; a command that cannot go on is a failure its box has told.
    bool Guarded(const std::function<bool()>& operation);
    int Describe();
    int Update();
    int ReadSettings();
    int ReadProgram();
    int AutoProgram();
    int FusesRead();
    int FusesWrite();
    int Erase();

    const CliRequest& m_request;
    QtClock m_clock;
    QtSleep m_sleep;
    QtProfile m_profile;
    QtOsVersion m_osVersion;
    CliOutput m_output;
    CliBoxes m_boxes{m_output};
    CliFiles m_files{m_output};
    NoWaitCursor m_waitCursor;
    HeadlessProcessLauncher m_launcher;
    CountingLauncher m_counting{m_launcher, m_request.verbose};
    DeviceProgrammer m_programmer{m_counting, nullptr};
    TerminationSignals m_signals;
    bool m_interrupted = false;
    QEventLoop* m_waiting = nullptr;
    QByteArray m_input;  // read from standard input, not yet taken as a line
    bool m_inputEnded = false;
};
