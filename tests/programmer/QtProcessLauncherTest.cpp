/*
 * Runs real programmer processes through ProgrammerRunner and QtProcessLauncher, using copies of
 * the probe programmer or small shell scripts in a scratch directory. The probe's record file
 * shows how each process was started. Variables set through ScopedEnv make it print, flood, sleep,
 * exit with a code or die by a signal. Run returns only when the programmer ends, so a test that
 * acts during a run schedules PollDuringRun first. Its timer fires inside the run's event loop,
 * finds the ProgrammerConsole among the top-level widgets, acts on it and presses the abort
 * button.
 */
#include <gtest/gtest.h>
#include <sys/prctl.h>

#include <QApplication>
#include <QDir>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <csignal>
#include <functional>

#include "ProbeProgrammer.h"
#include "ScratchDir.h"
#include "programmer/ExitCodeLines.h"
#include "programmer/OutputTail.h"
#include "programmer/ProgrammerConsole.h"
#include "programmer/ProgrammerRunner.h"
#include "programmer/QtProcessLauncher.h"

namespace {

// Returns null when no run has a console open, which some tests check after Run has returned.
ProgrammerConsole* OpenConsole() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* console = qobject_cast<ProgrammerConsole*>(widget)) return console;
    }
    return nullptr;
}

// Calls `step` every few milliseconds while a run lasts, until it returns true.
void PollDuringRun(std::function<bool()> step) {
    // The timer has no parent and deletes itself after the first step that returns true, so each
    // call polls on its own.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, timer, [timer, step] {
        if (step()) timer->deleteLater();
    });
    timer->start(10);
}

class QtProcessLauncherTest : public ::testing::Test {
protected:
    QString RecordPath() const { return m_scratch.File("record"); }
    // A missing record gives an empty ProbeRecord, so the checks fail on compared values instead
    // of on an empty optional.
    ProbeRecord Recorded() const {
        const auto record = ReadProbeRecord(RecordPath());
        return record ? *record : ProbeRecord{};
    }
    // Builds the enhanced direct line for the executable in dir and runs it, returning only after
    // the run has ended.
    ProcessOutcome RunDirect(const QString& dir, OptionText step, const QString& argument,
                             ProcessWindow window = ProcessWindow::Hidden,
                             QWidget* owner = nullptr) {
        return ProgrammerRunner(m_launcher, owner)
            .Run(DirectCommand(dir, "avreal32.exe", step, true, argument), window);
    }

    ScratchDir m_scratch;
    // Members are set up in declaration order, so m_scratch exists before its record path is
    // placed in QOR_PROBE_RECORD for every probe this fixture starts.
    ScopedEnv m_record{"QOR_PROBE_RECORD", m_scratch.File("record").toUtf8()};
    QtProcessLauncher m_launcher{200};
};

TEST_F(QtProcessLauncherTest, PathsReachTheProgrammerAsOneArgumentUnchanged) {
    // If any shell read these paths, the touch would create a file named pwned, which the last
    // check looks for.
    const QString odd = "Папка с пробелами $(touch pwned) `touch pwned`; * \\ 'q'";
    const QString dir = m_scratch.File(odd);
    ASSERT_TRUE(QDir(m_scratch.Path()).mkdir(odd));
    ASSERT_TRUE(CopyProbeTo(dir + "/avreal32.exe"));
    const struct {
        OptionText step;
        QString argument;
        QString last;
    } cases[] = {
        {OptionText::ReadProgram, dir + "/прошивка $(id).hex", "-c" + dir + "/прошивка $(id).hex"},
        {OptionText::ReadSettings, "set;`id`*\\.eep", "-dset;`id`*\\.eep"},
    };
    for (const auto& c : cases) {
        const ProcessOutcome outcome = RunDirect(dir, c.step, c.argument);
        EXPECT_TRUE(outcome.started);
        EXPECT_EQ(outcome.exitCode, 0u);
        const ProbeRecord record = Recorded();
        EXPECT_EQ(record.exe, dir + "/avreal32.exe");
        // The programmer runs in the test's current directory and receives no standard input.
        EXPECT_EQ(record.cwd, QDir::currentPath());
        EXPECT_EQ(record.input, QByteArray()) << "the programmer gets no standard input";
        ASSERT_FALSE(record.arguments.isEmpty());
        // The file argument comes last, glued to its option letter: -c for a program read, -d for
        // a settings read.
        EXPECT_EQ(record.arguments.last(), c.last);
    }
    EXPECT_FALSE(QFile::exists(m_scratch.File("pwned")));
}

TEST_F(QtProcessLauncherTest, LongLineIsPassedWhole) {
    // Each step adds 14 characters until the directory passes 200, which pushes the whole command
    // text past 300.
    QString dir = m_scratch.Path();
    while (dir.size() < 200) dir += "/a deep folder";
    ASSERT_TRUE(QDir().mkpath(dir));
    ASSERT_TRUE(CopyProbeTo(dir + "/avreal32.exe"));
    ASSERT_GT(DirectCommand(dir, "avreal32.exe", OptionText::UpdateFuses, true).text.size(), 300);

    EXPECT_TRUE(RunDirect(dir, OptionText::UpdateFuses, {}).started);
    const ProbeRecord record = Recorded();
    EXPECT_EQ(record.exe, dir + "/avreal32.exe");
    // All twelve fuse assignments arrive as one -f argument.
    EXPECT_EQ(record.arguments,
              QStringList({"+mega128", "-ab", "-o6000", "-!", "-e", "-w", "-v", "-p1",
                           "-fsut=1,boden=0,blev=0,ocden=1,cksel=F,jtagen=1,ckopt=0,eesv=1,"
                           "bsiz=3,brst=1,m103c=1,wdton=1"}));
}

TEST_F(QtProcessLauncherTest, InterpreterLineAppendsTheListingToFusesTxtHere) {
    // The current directory's name holds both a single quote and $(...), which the shell line must
    // quote correctly.
    const QString here = m_scratch.File("it's $(here)");
    ASSERT_TRUE(QDir(m_scratch.Path()).mkdir("it's $(here)"));
    ASSERT_TRUE(QDir::setCurrent(here));
    ASSERT_TRUE(CopyProbeTo(here + "/avreal32.exe"));
    // Each run prints one fuse line, and the shell's >> appends it to fuses.txt in the current
    // directory.
    const ScopedEnv print("QOR_PROBE_PRINT", " SUT = 2");
    const CommandLine line = InterpreterCommand("avreal32.exe", OptionText::FuseDialogRead);

    EXPECT_EQ(ProgrammerRunner(m_launcher, nullptr).Run(line, ProcessWindow::Hidden).exitCode, 0u);
    const ScopedEnv failing("QOR_PROBE_EXIT", "40");
    // The shell's exit code carries the programmer's 40, and the listing of this failing run is
    // appended all the same.
    EXPECT_EQ(ProgrammerRunner(m_launcher, nullptr).Run(line, ProcessWindow::Hidden).exitCode, 40u);

    EXPECT_EQ(ReadWholeFile(here + "/fuses.txt"), " SUT = 2\n SUT = 2\n");
    // The redirection is absent from the recorded arguments, so the shell consumed it.
    EXPECT_EQ(Recorded().arguments,
              QStringList({"+mega128", "-ab", "-o6000", "-r", "-dn.dat", "-!", "-p1"}));
}

TEST_F(QtProcessLauncherTest, OutcomeGivesTheExitCodeOrTellsThatNothingStarted) {
    ASSERT_TRUE(CopyProbeTo(m_scratch.File("avreal32.exe")));
    ASSERT_TRUE(QDir(m_scratch.Path()).mkdir("plain"));
    WriteWholeFile(m_scratch.File("plain/avreal32.exe"), "#!/bin/sh\nexit 0\n");  // no exec bit
    // A returned 137 stays a plain exit code, while a signal gives 128 plus its number with end
    // Signalled. A missing or non-executable file gives started false and code 0.
    const struct {
        const char* what;
        QString dir;
        const char* variable;
        QByteArray value;
        ProcessOutcome expected;
    } cases[] = {
        {"success", m_scratch.Path(), "QOR_PROBE_EXIT", "0", {true, 0}},
        {"warning", m_scratch.Path(), "QOR_PROBE_EXIT", "10", {true, 10}},
        {"SIGKILL's code, returned", m_scratch.Path(), "QOR_PROBE_EXIT", "137", {true, 137}},
        {"largest code", m_scratch.Path(), "QOR_PROBE_EXIT", "255", {true, 255}},
        {"killed by a signal",
         m_scratch.Path(),
         "QOR_PROBE_SIGNAL",
         QByteArray::number(SIGTERM),
         {true, 128 + SIGTERM, ProcessEnd::Signalled, SIGTERM}},
        {"crashed",
         m_scratch.Path(),
         "QOR_PROBE_SIGNAL",
         QByteArray::number(SIGSEGV),
         {true, 128 + SIGSEGV, ProcessEnd::Signalled, SIGSEGV}},
        {"missing", m_scratch.File("nothing here"), "QOR_PROBE_EXIT", "0", {false, 0}},
        {"not executable", m_scratch.File("plain"), "QOR_PROBE_EXIT", "0", {false, 0}},
    };
    for (const auto& c : cases) {
        const ScopedEnv behaviour(c.variable, c.value);
        const ProcessOutcome outcome = RunDirect(c.dir, OptionText::UpdateBootLock, {});
        EXPECT_EQ(outcome.started, c.expected.started) << c.what;
        EXPECT_EQ(outcome.exitCode, c.expected.exitCode) << c.what;
        EXPECT_EQ(outcome.end, c.expected.end) << c.what;
        EXPECT_EQ(outcome.signal, c.expected.signal) << c.what;
    }
    // SIGSEGV is 11 on Linux, the number the expected line quotes.
    const ScopedEnv crash("QOR_PROBE_SIGNAL", QByteArray::number(SIGSEGV));
    EXPECT_EQ(RunOutcomeLine(RunDirect(m_scratch.Path(), OptionText::UpdateBootLock, {})),
              "ОШИБКА: программатор завершился аварийно (сигнал 11).");
}

TEST_F(QtProcessLauncherTest, ConsoleShowsOutputLiveAndItsAbortEndsTheRunAsFailed) {
    ASSERT_TRUE(CopyProbeTo(m_scratch.File("avreal32.exe")));
    const ScopedEnv print("QOR_PROBE_PRINT", "Программирование...");
    const ScopedEnv hang("QOR_PROBE_SLEEP", "60");
    const QString line =
        DirectCommand(m_scratch.Path(), "avreal32.exe", OptionText::UpdateBootLock, true).text;
    QString title;
    bool visible = false;
    // Waits until the probe's printed line appears in the console while the run is still going,
    // records the title and visibility, then aborts.
    PollDuringRun([&] {
        ProgrammerConsole* console = OpenConsole();
        if (!console) return false;
        const auto* output = console->findChild<QPlainTextEdit*>();
        if (!output->toPlainText().contains("Программирование...")) return false;
        title = console->windowTitle();
        visible = console->isVisible();
        QTest::mouseClick(console->AbortButton(), Qt::LeftButton);
        return true;
    });

    const ProcessOutcome outcome =
        RunDirect(m_scratch.Path(), OptionText::UpdateBootLock, {}, ProcessWindow::Shown);
    EXPECT_TRUE(outcome.started);
    // An aborted run reports a nonzero code and end Aborted, which RunOutcomeLine turns into the
    // abort line.
    EXPECT_NE(outcome.exitCode, 0u);
    EXPECT_EQ(outcome.end, ProcessEnd::Aborted);
    EXPECT_EQ(RunOutcomeLine(outcome), "ОШИБКА: работа программатора прервана.");
    // The console's title is the full command text.
    EXPECT_EQ(title, line);
    EXPECT_TRUE(visible);
    EXPECT_EQ(OpenConsole(), nullptr) << "the console closes when the programmer ends";
}

TEST_F(QtProcessLauncherTest, HiddenRunShowsItsConsoleOnlyAfterAWhile) {
    ASSERT_TRUE(CopyProbeTo(m_scratch.File("avreal32.exe")));
    const ScopedEnv hang("QOR_PROBE_SLEEP", "60");
    bool shownAtOnce = true;
    // singleShot(0) fires on the first pass of the run's event loop, when a hidden run's console
    // must not yet be visible.
    QTimer::singleShot(0, [&] { shownAtOnce = OpenConsole() && OpenConsole()->isVisible(); });
    PollDuringRun([&] {
        ProgrammerConsole* console = OpenConsole();
        // Waits for the console to become visible on its own, then aborts so the probe's minute of
        // sleep is cut short.
        if (!console || !console->isVisible()) return false;
        QTest::mouseClick(console->AbortButton(), Qt::LeftButton);
        return true;
    });

    const ProcessOutcome outcome = RunDirect(m_scratch.Path(), OptionText::UpdateBootLock, {});
    EXPECT_FALSE(shownAtOnce);
    EXPECT_TRUE(outcome.started);
    EXPECT_NE(outcome.exitCode, 0u);
}

TEST_F(QtProcessLauncherTest, OwnerTakesNoInputAndNoSecondRunStartsMeanwhile) {
    ASSERT_TRUE(CopyProbeTo(m_scratch.File("avreal32.exe")));
    QWidget owner;
    auto* button = new QPushButton("Обновить", &owner);
    owner.show();
    const QSignalSpy clicks(button, &QPushButton::clicked);
    // Starts as started so the check below fails unless the nested run really reports it did not
    // start.
    ProcessOutcome nested{true, 0};
    PollDuringRun([&] {
        ProgrammerConsole* console = OpenConsole();
        if (!console) return false;
        QTest::mouseClick(button, Qt::LeftButton);
        // A second Run from inside the first must return without starting anything.
        nested = RunDirect(m_scratch.Path(), OptionText::UpdateBootLock, {}, ProcessWindow::Hidden,
                           &owner);
        QTest::mouseClick(console->AbortButton(), Qt::LeftButton);
        return true;
    });

    // Keeps the probe alive until the abort.
    const ScopedEnv hang("QOR_PROBE_SLEEP", "60");
    const ProcessOutcome outcome =
        RunDirect(m_scratch.Path(), OptionText::UpdateBootLock, {}, ProcessWindow::Shown, &owner);
    EXPECT_TRUE(outcome.started);
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_FALSE(nested.started);

    // The same click counts once the run is over, so the owner was blocked only for the run.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1) << "input works again once the run has ended";
}

// What a user does to a window: a drop from a file manager and a word typed through an input
// method. Both reach a field of the main window only while no programmer runs.
void DropAndCompose(QLineEdit* field) {
    // A drop followed by a committed input-method string; either one changes the field's text if
    // the field receives it.
    QMimeData dropped;
    dropped.setText("/home/ivan/другая.hex");
    const QPoint at = field->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field, &move);
    QDropEvent drop(at, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field, &drop);
    QInputMethodEvent composed;
    composed.setCommitString("-ввод");
    QApplication::sendEvent(field, &composed);
}

TEST_F(QtProcessLauncherTest, DropsAndInputMethodsDoNotReachTheOwnerDuringARun) {
    ASSERT_TRUE(CopyProbeTo(m_scratch.File("avreal32.exe")));
    QWidget owner;
    auto* field = new QLineEdit("/home/ivan/prog.hex", &owner);
    owner.show();
    QString duringRun;
    PollDuringRun([&] {
        ProgrammerConsole* console = OpenConsole();
        if (!console) return false;
        DropAndCompose(field);
        // Read before the abort, while the run still blocks input to the owner.
        duringRun = field->text();
        QTest::mouseClick(console->AbortButton(), Qt::LeftButton);
        return true;
    });

    const ScopedEnv hang("QOR_PROBE_SLEEP", "60");
    EXPECT_TRUE(
        RunDirect(m_scratch.Path(), OptionText::UpdateBootLock, {}, ProcessWindow::Shown).started);
    EXPECT_EQ(duringRun, "/home/ivan/prog.hex");

    DropAndCompose(field);
    // The same events change the text after the run, so the blocking lasted only as long as the
    // run.
    EXPECT_NE(field->text(), "/home/ivan/prog.hex") << "the same input works after the run";
}

// The output's context menu is a window of its own; it belongs to the console all the same, so
// a click closes it and the abort button still answers.
TEST_F(QtProcessLauncherTest, ConsoleContextMenuWorksAndAbortAnswersAfterIt) {
    ASSERT_TRUE(CopyProbeTo(m_scratch.File("avreal32.exe")));
    QWidget owner;
    owner.show();
    bool menuOpened = false;
    bool menuClosed = false;
    PollDuringRun([&] {
        ProgrammerConsole* console = OpenConsole();
        if (!console || !console->isVisible()) return false;
        QWindow* window = console->windowHandle();
        const auto* output = console->findChild<QPlainTextEdit*>();
        // Maps a widget's centre into the console window's coordinates, as QTest's window
        // overloads need.
        const auto at = [window](const QWidget* widget) {
            return window->mapFromGlobal(widget->mapToGlobal(widget->rect().center()));
        };
        // A right click on the output's viewport opens its context menu as a popup.
        QTest::mouseClick(window, Qt::RightButton, {}, at(output->viewport()));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        menuOpened = menu != nullptr;
        // The first left click must close the popup; the second is sent so the abort is pressed
        // even if the menu took the first.
        QTest::mouseClick(window, Qt::LeftButton, {}, at(console->AbortButton()));
        menuClosed = QApplication::activePopupWidget() == nullptr;
        QTest::mouseClick(window, Qt::LeftButton, {}, at(console->AbortButton()));
        return true;
    });

    const ScopedEnv hang("QOR_PROBE_SLEEP", "60");
    const ProcessOutcome outcome =
        RunDirect(m_scratch.Path(), OptionText::UpdateBootLock, {}, ProcessWindow::Shown, &owner);
    EXPECT_TRUE(menuOpened);
    EXPECT_TRUE(menuClosed);
    EXPECT_EQ(outcome.end, ProcessEnd::Aborted);
}

// A programmer that prints without end: the console holds a bounded tail of it, and the abort
// button ends the run. What a hidden console gathers before it shows is bounded the same way.
TEST_F(QtProcessLauncherTest, FloodOfOutputStaysBoundedAndAbortEndsIt) {
    ASSERT_TRUE(CopyProbeTo(m_scratch.File("avreal32.exe")));
    // Bounds what the console may hold: kMaxLines lines of at most kMaxLineLength characters plus
    // two for the cut mark and the line break.
    const qsizetype bound = OutputTail::kMaxLines * (OutputTail::kMaxLineLength + 2);
    const struct {
        const char* flood;
        ProcessWindow window;
    } cases[] = {
        {"lines", ProcessWindow::Shown},
        {"lines", ProcessWindow::Hidden},
        {"long", ProcessWindow::Shown},
    };
    // Seen once the flood has gone far past what the console holds.
    const auto farEnough = [](const QString& flood, const QTextDocument* document) {
        // For the long flood, END follows the 16 MiB line. For lines, the first held line's number
        // must be at least 10 × kMaxLines, proving earlier lines were dropped.
        if (flood == "long") return document->toPlainText().contains("\nEND");
        const QString first = document->begin().text();
        return first.section(' ', -1).toLongLong() >= 10 * OutputTail::kMaxLines;
    };
    for (const auto& c : cases) {
        const ScopedEnv flood("QOR_PROBE_FLOOD", c.flood);
        const ScopedEnv hang("QOR_PROBE_SLEEP", "60");
        qsizetype held = 0;
        qsizetype longestLine = 0;
        PollDuringRun([&] {
            ProgrammerConsole* console = OpenConsole();
            if (!console || !console->isVisible()) return false;
            const QTextDocument* document = console->findChild<QPlainTextEdit*>()->document();
            // Sampled on every poll so held keeps the largest count seen, not only the last.
            held = std::max<qsizetype>(held, document->characterCount());
            // Goes on to abort as soon as the bound is broken, so the run ends and the failure is
            // reported.
            if (held <= bound && !farEnough(c.flood, document)) return false;
            for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
                longestLine = std::max<qsizetype>(longestLine, block.length());
            QTest::mouseClick(console->AbortButton(), Qt::LeftButton);
            return true;
        });

        const ProcessOutcome outcome =
            RunDirect(m_scratch.Path(), OptionText::UpdateBootLock, {}, c.window);
        EXPECT_EQ(outcome.end, ProcessEnd::Aborted) << c.flood;
        EXPECT_GT(held, 0) << c.flood;
        EXPECT_LE(held, bound) << c.flood;
        EXPECT_LE(longestLine, OutputTail::kMaxLineLength + 2) << c.flood;
    }
}

// An abort reaches what the programmer started as well (a programmer that drives another tool).
TEST_F(QtProcessLauncherTest, AbortEndsWhatTheProgrammerStartedToo) {
    // If the abort ended only the shell, its background sleep would become an orphan; as a
    // subreaper the test can still reap it.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    const QString programmer = m_scratch.File("avreal32.exe");
    // The shell stays alive in wait while its background sleep runs, and it writes the sleep's pid
    // to started.pid.
    WriteWholeFile(programmer, "#!/bin/sh\nsleep 60 &\necho $! > started.pid\nwait\n");
    ASSERT_TRUE(QFile::setPermissions(programmer, QFile::ReadOwner | QFile::ExeOwner));
    pid_t started = 0;
    PollDuringRun([&] {
        ProgrammerConsole* console = OpenConsole();
        QFile pid(m_scratch.File("started.pid"));
        if (!console || !pid.open(QIODevice::ReadOnly)) return false;
        started = pid.readAll().trimmed().toInt();
        // An empty file reads as 0, so polling goes on until the pid is there.
        if (started <= 0) return false;
        QTest::mouseClick(console->AbortButton(), Qt::LeftButton);
        return true;
    });

    const ProcessOutcome outcome =
        RunDirect(m_scratch.Path(), OptionText::UpdateBootLock, {}, ProcessWindow::Shown);
    EXPECT_EQ(outcome.end, ProcessEnd::Aborted);
    ASSERT_GT(started, 0);
    const bool ended = ProcessEndsWithin(started, 5000);
    // A sleep that outlives the wait is killed so a failure leaves no process behind.
    if (!ended) ::kill(started, SIGKILL);
    EXPECT_TRUE(ended);
}

}  // namespace
