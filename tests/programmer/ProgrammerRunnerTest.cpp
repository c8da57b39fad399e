/*
 * Checks how ProgrammerRunner turns a CommandLine into a ProcessRequest and runs it. A direct line
 * starts its quoted executable path and passes the other pieces as separate arguments. An
 * interpreter line goes through /bin/sh with exec and single-quote escaping, and a bare name is
 * looked up in a fixed order. The first test captures requests with FakeProcessLauncher. The
 * others start real copies of the probe through QtProcessLauncher, and its record file tells which
 * copy ran.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QWidget>

#include "FakeServices.h"
#include "ProbeProgrammer.h"
#include "ScratchDir.h"
#include "programmer/ProgrammerRunner.h"
#include "programmer/QtProcessLauncher.h"

namespace {

TEST(ProgrammerRunner, DirectLineStartsTheQuotedPathWithTheOtherPiecesAsArguments) {
    FakeProcessLauncher launcher;
    // The fake reports 50 for the run, so the outcome shows the launcher's code passing through
    // unchanged.
    launcher.Exit(50);
    QWidget owner;
    const CommandLine line = DirectCommand("/opt/my qor", "avreal32.exe", OptionText::UpdateFlash,
                                           true, "/home/ivan/new prog.hex");
    const ProcessOutcome outcome =
        ProgrammerRunner(launcher, &owner).Run(line, ProcessWindow::Hidden);

    EXPECT_TRUE(outcome.started);
    EXPECT_EQ(outcome.exitCode, 50u);
    ASSERT_EQ(launcher.requests.size(), 1u);
    const ProcessRequest& request = launcher.requests[0];
    EXPECT_EQ(request.commandLine, line.text);
    // The directory with a space and the executable name join into one program path; the file
    // after -c also keeps its space as one argument.
    EXPECT_EQ(request.program, "/opt/my qor/avreal32.exe");
    EXPECT_EQ(request.arguments, QStringList({"+mega128", "-ab", "-o6000", "-w", "-v", "-!", "-p1",
                                              "-c/home/ivan/new prog.hex"}));
    EXPECT_EQ(request.window, ProcessWindow::Hidden);
}

TEST(ProgrammerRunner, InterpreterLineRunsThroughTheShellFindingTheProgrammerHereFirst) {
    ScratchDir scratch;
    ASSERT_TRUE(QDir(scratch.Path()).mkdir("elsewhere"));
    // A second copy on PATH lets the test show the shell is not left to search PATH for the name.
    ASSERT_TRUE(CopyProbeTo(scratch.File("elsewhere/avreal32.exe")));
    ASSERT_TRUE(QDir(scratch.Path()).mkdir("it's here"));
    ASSERT_TRUE(QDir::setCurrent(scratch.File("it's here")));
    ASSERT_TRUE(CopyProbeTo(scratch.File("it's here/avreal32.exe")));
    const ScopedEnv path("PATH", scratch.File("elsewhere").toUtf8() + ":" + qgetenv("PATH"));

    const CommandLine line = InterpreterCommand("avreal32.exe", OptionText::FuseDialogRead);
    const ProcessRequest request = LaunchRequest(line, ProcessWindow::Hidden);
    EXPECT_EQ(request.commandLine, line.text);
    EXPECT_EQ(request.program, "/bin/sh");
    EXPECT_EQ(request.arguments,
              QStringList({"-c", "exec '" + scratch.Path() +
                                     "/it'\\''s here/avreal32.exe' +mega128 -ab -o6000 -r "
                                     "-dn.dat -! -p1 >> fuses.txt"}));
}

// Through the shell a missing programmer would only fail after the shell had started; it counts
// as a run that could not start, as it does in the other forms.
TEST(ProgrammerRunner, InterpreterLineWithoutItsProgrammerStartsNothing) {
    ScratchDir scratch;
    // PATH leads nowhere, and the current directory holds a file of that name that cannot be
    // executed, so neither name has anything to start.
    const ScopedEnv path("PATH", scratch.File("nowhere").toUtf8());
    WriteWholeFile(scratch.File("avreal32.exe"), "not a program");
    QtProcessLauncher launcher;
    for (const QString& name : {QString("avreal32.exe"), QString("avreal.exe")}) {
        const ProcessOutcome outcome =
            ProgrammerRunner(launcher, nullptr)
                .Run(InterpreterCommand(name, OptionText::FuseDialogRead), ProcessWindow::Hidden);
        EXPECT_FALSE(outcome.started) << name.toStdString();
    }
    // The redirection would create fuses.txt in the scratch directory had a shell run, so its
    // absence shows nothing was launched.
    EXPECT_FALSE(QFileInfo::exists(scratch.File("fuses.txt"))) << "no shell ran";
}

// A bare name is looked up in the program's own directory, the current one, then PATH; the probe
// records which copy ran.
TEST(ProgrammerRunner, BareNameIsFoundInProgramDirThenCurrentDirThenPath) {
    ScratchDir scratch;
    const ScopedEnv record("QOR_PROBE_RECORD", scratch.File("record").toUtf8());
    ASSERT_TRUE(QDir(scratch.Path()).mkdir("onpath"));
    const ScopedEnv path("PATH", scratch.File("onpath").toUtf8() + ":" + qgetenv("PATH"));
    const QString programDir = QCoreApplication::applicationDirPath();
    const QString probeName = QFileInfo(ProbeProgrammerPath()).fileName();
    // The first case relies on the probe sitting in the test program's own directory.
    ASSERT_EQ(QFileInfo(ProbeProgrammerPath()).absolutePath(), programDir);

    // A copy under the probe's own name in the current directory shows that the program directory
    // is searched before it.
    ASSERT_TRUE(CopyProbeTo(scratch.File(probeName)));
    ASSERT_TRUE(CopyProbeTo(scratch.File("probe-here")));
    // Reached only because the text file of the same name in the current directory cannot run.
    ASSERT_TRUE(CopyProbeTo(scratch.File("onpath/probe-on-path")));
    WriteWholeFile(scratch.File("probe-on-path"), "not a program");  // not executable: skipped

    const struct {
        QString name;
        QString ran;  // empty: nothing can start
    } cases[] = {
        {probeName, programDir + "/" + probeName},
        {"probe-here", scratch.File("probe-here")},
        {"probe-on-path", scratch.File("onpath/probe-on-path")},
        {"probe-nowhere", ""},
    };
    QtProcessLauncher launcher;
    for (const auto& c : cases) {
        // Removing the record first means a case that starts nothing reads back no record and so
        // an empty executable path.
        QFile::remove(scratch.File("record"));
        const ProcessOutcome outcome =
            ProgrammerRunner(launcher, nullptr)
                .Run(BareCommand(c.name, OptionText::FuseDialogWrite, "blev=1"),
                     ProcessWindow::Hidden);
        EXPECT_EQ(outcome.started, !c.ran.isEmpty()) << c.name.toStdString();
        const auto ran = ReadProbeRecord(scratch.File("record"));
        EXPECT_EQ(ran ? ran->exe : QString(), c.ran) << c.name.toStdString();
    }
}

}  // namespace
