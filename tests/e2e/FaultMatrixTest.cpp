/*
 * Drives the main dialog and the fuse dialog through six operations against a simulated
 * controller, and checks what each operation shows and what it leaves behind. The fixture
 * FaultMatrixTest builds a working directory whose name holds blanks, Cyrillic letters and shell
 * characters. Its SetUp installs a program and EEPROM of its own on the controller. Run starts an
 * operation, Take and ExpectUnchanged compare the controller, files and profile before and after,
 * and Shown collects the message lines and boxes. Parameterised suites pair the operations with
 * failing programmers, a blocked output file, quoted paths or directories, earlier backup files
 * and a programmer killed mid-flash. The shared QTimer watcher polls for a visible console to
 * abort or kill the programmer, and the tests that start it stop it once Run returns.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>
#include <tuple>

#include "FakeServices.h"
#include "FuseBoxes.h"
#include "MessageLines.h"
#include "SamplePrograms.h"
#include "ScratchDir.h"
#include "SimulatedController.h"
#include "fuses/FuseDialog.h"
#include "fuses/FuseFieldTable.h"
#include "hexfile/IntelHexWriter.h"
#include "journal/JournalFile.h"
#include "programmer-contract/PartData.h"
#include "programmer/ProgrammerConsole.h"
#include "res/ResourceIds.h"
#include "shell/MainDialog.h"

namespace {

// Each of these means something to a command interpreter; the working directory and the file
// names hold them all, and every one must reach the programmer as it stands.
const QString kShellCharacters = "$HOME `id`; a&b 'q' * >x";

// Status text of a fresh controller; ExpectDone compares the status after a working FuseWrite
// against it, together with a fully erased flash.
const QString kFreshStatus = "signature 1E 97 02\nlfuse 0xE1\nhfuse 0x99\nefuse 0xFD\nlock 0xFF\n";
// The boxes of fuses E1 99 FD and lock FF, in the order of the field table.
const QStringList kFreshChecked = {"M103C",  "JTAGEN", "BSIZ0",  "BSIZ1",
                                   "CKSEL1", "CKSEL2", "CKSEL3", "SUT0"};
// Box text FailureSeen expects when the programmer never started, for the read and fuse
// operations.
const QString kCannotFindFile = "cannot find file";
// Box text expected when xxstdout.txt cannot be created, which WorkingRunTest forces by making a
// directory of that name; of the operations, it expects this box only for ReadSettings and
// AutoProgram.
const QString kCannotCreateFile = "cannot create file";
// Line expected after KillInFlashWrite sends SIGKILL, whose number 9 appears in the text.
const QString kKilled = "ОШИБКА: программатор завершился аварийно (сигнал 9).";
// Box text expected after every FuseWrite that works.
const QString kFusesVerified = "Fuse-биты записаны и проверены: прибор хранит то, что записано.";

// Builds the exact box text expected when a path holding a double quote is refused; the path sits
// on its own line between the two sentences, so the comparison is exact to the character.
QString QuoteRefusal(const QString& path) {
    return "Этот путь нельзя передать программатору: в нём есть двойная кавычка (\"):\n" + path +
           "\nПереименуйте файл или папку и повторите.";
}

// The six operations the parameterised suites run; Run maps each one to the controls a user would
// touch.
enum class Operation { Update, ReadSettings, ReadProgram, AutoProgram, FuseRead, FuseWrite };

// Gives the test-name part for an operation; the empty string after the switch is reached only for
// a value outside the enum.
const char* NameOf(Operation operation) {
    switch (operation) {
        case Operation::Update:
            return "Update";
        case Operation::ReadSettings:
            return "ReadSettings";
        case Operation::ReadProgram:
            return "ReadProgram";
        case Operation::AutoProgram:
            return "AutoProgram";
        case Operation::FuseRead:
            return "FuseRead";
        case Operation::FuseWrite:
            return "FuseWrite";
    }
    return "";
}

// Found by gtest through argument lookup, so failure messages print an Operation by name instead
// of as raw bytes.
void PrintTo(Operation operation, std::ostream* out) { *out << NameOf(operation); }

// Fed to ValuesIn, so suites over every operation stay in step with the enum's order.
const Operation kEveryOperation[] = {Operation::Update,      Operation::ReadSettings,
                                     Operation::ReadProgram, Operation::AutoProgram,
                                     Operation::FuseRead,    Operation::FuseWrite};

// Makes a 256-byte settings image as Intel HEX at address 0 with CRLF line ends; byte i is
// i*seed+5 cut to 8 bits, so seed 7 gives 5, 12, 19 and byte 40 is 285-256=29. Different seeds
// give different images, so the file's settings can be told from the controller's seed 3.
QByteArray SettingsHex(int seed) {
    std::vector<std::uint8_t> settings(256);
    for (std::size_t i = 0; i < settings.size(); ++i)
        settings[i] = static_cast<std::uint8_t>(i * seed + 5);
    return QByteArray::fromStdString(FormatIntelHex({{0, settings}}, HexLineEnd::CrLf));
}

// Returns the first visible top-level ProgrammerConsole, or null when none shows; the watcher's
// handlers call it on every tick.
ProgrammerConsole* VisibleConsole() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* console = qobject_cast<ProgrammerConsole*>(widget);
            console && console->isVisible())
            return console;
    return nullptr;
}

// The stand-in programmer this process started and that is still running.
pid_t RunningProgrammer() {
    // Scans the Linux /proc tree for a process with the programmer's executable name whose parent
    // is this test process; returns its pid, or 0 when none is found.
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
        bool isProcess = false;
        // Entries that are not numbers fail toInt and are skipped just below.
        const pid_t pid = entry.toInt(&isProcess);
        QFile stat("/proc/" + entry + "/stat");
        // A process can exit between the listing and the open, so a failed open is skipped too.
        if (!isProcess || !stat.open(QIODevice::ReadOnly)) continue;
        // "pid (name) state ppid ...": the name may hold blanks, so split after its bracket.
        const QByteArray text = stat.readAll();
        // lastIndexOf finds the closing bracket even when the name itself holds one.
        const qsizetype nameStart = text.indexOf('('), nameEnd = text.lastIndexOf(')');
        if (nameStart < 0 || nameEnd < nameStart) continue;
        // After ") " the fields start with the state and then the parent pid, so for "S 4321 ..."
        // fields[1] is 4321.
        const QList<QByteArray> fields = text.mid(nameEnd + 2).split(' ');
        if (text.mid(nameStart + 1, nameEnd - nameStart - 1) == "avreal32.exe" &&
            fields.size() > 1 && fields[1].toInt() == ::getpid())
            return pid;
    }
    return 0;
}

// What may not change when an operation fails: the controller, the working directory's files
// and the profile.
struct Snapshot {
    QString status;
    QByteArray flash;
    QByteArray eeprom;
    // Each file name in the working directory mapped to its bytes; Take fills it and leaves out
    // the output file, the fuse listing and the journal.
    QMap<QString, QByteArray> files;
    // A full copy of the profile, keyed by section and key, so any added, removed or changed value
    // shows.
    QMap<QPair<QString, QString>, QString> profile;
};

// What a run showed; tests compare both lists whole, so an extra or reordered line fails.
struct Seen {
    QStringList lines;  // of the main window's message list
    // Texts of every message box the fake message box showed, in order.
    QStringList boxes;
};

// Fixture shared by every suite; it builds SimulatedWorkplace with the working directory name, and
// QuotedWorkDirTest passes a quoted name instead.
class FaultMatrixTest : public ::testing::Test, protected SimulatedWorkplace {
protected:
    explicit FaultMatrixTest(const QString& workDirName = "рабочий каталог " + kShellCharacters)
        : SimulatedWorkplace(workDirName) {
        // The main dialog is created in the constructor, so SetUp and every test can use its
        // controls at once.
        dialog.Create();
    }

    // Turns on fuse and lock programming for auto-programming and writes the second sample and a
    // seed-7 settings file. It installs the first sample with one direct programmer run and loads
    // seed-3 EEPROM, which deviceSettings keeps as the value every backup and read must match.
    void SetUp() override {
        fakes.profile.values[{"Autoprog settings", "prog fuses"}] = "1";
        fakes.profile.values[{"Autoprog settings", "prog locks"}] = "1";
        const auto samples = MakeSamplePrograms();
        programHex = QByteArray::fromStdString(samples.at(1).hexText);
        WriteWholeFile(programPath, programHex);
        WriteWholeFile(settingsPath, SettingsHex(7));
        // The controller holds a program and settings of its own, which no failure may touch.
        const QString installed = scratch.File("установленная программа.hex");
        WriteWholeFile(installed, QByteArray::fromStdString(samples.at(0).hexText));
        QProcess standIn;
        // The install runs the programmer in the working directory outside both dialogs, so it
        // must work before any fault is prepared.
        standIn.start(workDir + "/avreal32.exe", {"+mega128", "-w", "-c" + installed});
        // A run that has not finished within 30 seconds ends the test here, as does a nonzero exit
        // code, which reports the standard error.
        ASSERT_TRUE(standIn.waitForFinished(30000));
        ASSERT_EQ(standIn.exitCode(), 0) << standIn.readAllStandardError().toStdString();
        controller.LoadEeprom(SettingsHex(3));
        deviceSettings = Eeprom();
    }

    // Starts one operation through the same controls a user would; each case sets the file fields
    // or queues a file dialog answer first, because the operation reads them when it starts, and
    // the checks follow once Run returns.
    void Run(Operation operation) {
        switch (operation) {
            case Operation::Update:
                dialog.m_programFile = programPath;
                // Pushes the member into the dialog before the operation reads the program path.
                dialog.UpdateData(false);
                Choose(backupPath);
                dialog.UpdateDevice();
                return;
            case Operation::ReadSettings:
                // The window is switched into enhanced mode through its menu command before the
                // read.
                dialog.ExecuteWindowMenuCommand(IDM_ENHANCED_MODE);
                Choose(readSettingsPath);
                dialog.ReadDeviceSettings();
                return;
            case Operation::ReadProgram:
                dialog.ExecuteWindowMenuCommand(IDM_ENHANCED_MODE);
                Choose(readProgramPath);
                dialog.ReadDeviceProgram();
                return;
            case Operation::AutoProgram:
                dialog.ExecuteWindowMenuCommand(IDM_ENHANCED_MODE);
                dialog.m_programFile = programPath;
                dialog.m_settingsFile = settingsPath;
                dialog.UpdateData(false);
                // Auto-programming is started by clicking its button, so the click handler's path
                // is the one tested.
                qobject_cast<QAbstractButton*>(dialog.Control(IDC_AUTOPROGRAM))->click();
                return;
            case Operation::FuseRead:
                // Each fuse operation gets a new fuse dialog, so no ticks from an earlier read
                // remain.
                OpenFuseDialog().ControlAs<QPushButton>(IDC_READ_FUSES)->click();
                return;
            case Operation::FuseWrite:
                OpenFuseDialog();
                // The bits of a fresh controller, so a write that works changes no fuse.
                for (const FuseBox& box : kFuseBoxes)
                    SetFuseBox(*fuses, FuseBoxLabel(box),
                               kFreshChecked.contains(FuseBoxLabel(box)));
                // Queued before the click, so any question the write asks is answered Yes.
                fakes.messageBox.AnswerYes();
                fuses->ControlAs<QPushButton>(IDC_WRITE_FUSES)->click();
                return;
        }
    }

    // A test that has queued its own answer to the file dialog keeps it.
    void Choose(const QString& path) {
        if (fakes.fileDialog.answers.empty()) fakes.fileDialog.Choose(path);
    }

    // Replaces any earlier fuse dialog with a new one on the main dialog's programmer; Checked
    // reads this one, so it must be opened before Checked is called.
    FuseDialog& OpenFuseDialog() {
        fuses = std::make_unique<FuseDialog>(services, dialog.Programmer());
        fuses->Create();
        return *fuses;
    }

    QStringList Checked() const { return CheckedFuseBoxes(*fuses); }

    // Collects the main window's message lines and the fake message box texts at the moment of the
    // call.
    Seen Shown() const {
        Seen seen;
        seen.lines = MessageLines(dialog.m_messageList);
        seen.boxes = fakes.messageBox.ShownTexts();
        return seen;
    }

    // Captures everything ExpectUnchanged compares: the controller status, flash and EEPROM dumps,
    // each remaining file's bytes and a copy of the profile.
    Snapshot Take() const {
        Snapshot snapshot{controller.Status(),
                          controller.DumpFlash(),
                          controller.DumpEeprom(),
                          {},
                          fakes.profile.values};
        // The output file and the fuse listing are the runs' own scratch files; the journal
        // grows by a row for each operation, failed or not.
        for (const QString& name : QDir(workDir).entryList(QDir::Files | QDir::Hidden))
            if (name != "xxstdout.txt" && name != "fuses.txt" && name != kJournalFileName)
                snapshot.files[name] = ReadWholeFile(workDir + '/' + name);
        return snapshot;
    }

    // Compares a new snapshot part by part; the key lists go first, so a file added or removed
    // fails even when the others match, and each byte mismatch names its file.
    void ExpectUnchanged(const Snapshot& before) const {
        const Snapshot after = Take();
        EXPECT_EQ(after.status, before.status);
        EXPECT_TRUE(after.flash == before.flash) << "the flash changed";
        EXPECT_TRUE(after.eeprom == before.eeprom) << "the EEPROM changed";
        EXPECT_EQ(after.files.keys(), before.files.keys());
        for (const QString& name : before.files.keys())
            EXPECT_TRUE(after.files.value(name) == before.files[name]) << name.toStdString();
        EXPECT_TRUE(after.profile == before.profile) << "a profile value changed";
    }

    // Clicks "Прервать" on every console that shows, as a user facing a hanging programmer.
    void AbortEveryRun() {
        // Each tick clicks abort on whatever console shows, so every run of a multi-step operation
        // is aborted in turn; the timer runs until the test stops it.
        QObject::connect(&watcher, &QTimer::timeout, [] {
            if (ProgrammerConsole* console = VisibleConsole())
                QTest::mouseClick(console->AbortButton(), Qt::LeftButton);
        });
        // Ticks come every 10 ms, but they fire only while an event loop runs during Run.
        watcher.start(10);
    }

    // Kills the programmer once its console shows that it is writing the flash.
    void KillInFlashWrite() {
        // Does nothing until the console text holds "Writing flash", then sends SIGKILL to the
        // child found by RunningProgrammer; the timer stops only after a kill succeeds, so a tick
        // that finds no process tries again.
        QObject::connect(&watcher, &QTimer::timeout, [this] {
            ProgrammerConsole* console = VisibleConsole();
            // Assumes each console holds a QPlainTextEdit with the programmer's output.
            if (!console ||
                !console->findChild<QPlainTextEdit*>()->toPlainText().contains("Writing flash"))
                return;
            if (const pid_t pid = RunningProgrammer(); pid > 0 && ::kill(pid, SIGKILL) == 0)
                watcher.stop();
        });
        watcher.start(5);
    }

    // What an operation that worked shows and leaves.
    void ExpectDone(Operation operation) {
        switch (operation) {
            case Operation::Update:
                // All five lines of a complete update, in order.
                EXPECT_EQ(Shown().lines, UpdateLines(5));
                // The flash must hold the second sample, read from the same HEX text SetUp wrote.
                EXPECT_TRUE(Flash() == Memory(programHex, kMega128.flashSize));
                EXPECT_EQ(Eeprom(), deviceSettings);
                // The backup must hold the seed-3 EEPROM that was on the controller before the
                // update.
                EXPECT_EQ(Memory(ReadWholeFile(backupPath), kMega128.eepromSize), deviceSettings);
                EXPECT_EQ(controller.Status(),
                          "signature 1E 97 02\nlfuse 0x1F\nhfuse 0xCF\nefuse 0xFF\nlock 0xEA\n");
                return;
            case Operation::ReadSettings:
                EXPECT_EQ(Shown().lines, QStringList{"Настройки прибора считаны успешно."});
                EXPECT_EQ(Memory(ReadWholeFile(readSettingsPath), kMega128.eepromSize),
                          deviceSettings);
                return;
            case Operation::ReadProgram:
                EXPECT_EQ(Shown().lines.value(1), "Программа: " + readProgramPath);
                EXPECT_TRUE(Memory(ReadWholeFile(readProgramPath), kMega128.flashSize) == Flash());
                return;
            case Operation::AutoProgram:
                // value() returns an empty string past the end, so a shorter list fails on its
                // content instead of reading out of range.
                EXPECT_EQ(Shown().lines.size(), 10) << Shown().lines.join('\n').toStdString();
                EXPECT_EQ(Shown().lines.value(7), "10:15:30 Lock-биты успешно запрограммированы.");
                EXPECT_EQ(Shown().lines.value(8),
                          "10:15:30 Автопрограммирование завершено: все шаги выполнены.");
                EXPECT_TRUE(Flash() == Memory(programHex, kMega128.flashSize));
                EXPECT_EQ(Eeprom(), Memory(ReadWholeFile(settingsPath), kMega128.eepromSize));
                return;
            case Operation::FuseRead:
                // A working read shows the boxes of the fresh controller's bits.
                EXPECT_EQ(Checked(), kFreshChecked);
                return;
            case Operation::FuseWrite:
                EXPECT_EQ(controller.Status(), kFreshStatus);
                // A working fuse write leaves the flash erased, every byte 0xFF.
                EXPECT_TRUE(Flash() == std::vector<std::uint8_t>(kMega128.flashSize, 0xFF));
                return;
        }
    }

    // Gives the first runs lines of a complete update; runs 2 gives the backup and fuse lines, as
    // the kill test uses, and mid stops at the list's end for larger values.
    QStringList UpdateLines(int runs) const {
        const QStringList all = {
            "10:15:30 Настройки прибора сохранены в файле \"" + backupPath + "\"",
            "10:15:30 Fuse-биты успешно запрограммированы.",
            "10:15:30 Программа успешно запрограммирована.",
            "10:15:30 Bootlock-биты успешно запрограммированы.",
            "10:15:30 Настройки успешно запрограммированы. Обновление программы прибора "
            "успешно завершено."};
        return all.mid(0, runs);
    }

    // Members are destroyed in reverse order, so fuses, built on dialog.Programmer(), goes before
    // the dialog.
    MainDialog dialog{services};
    std::unique_ptr<FuseDialog> fuses;
    // One timer for both watchers; each test that starts it calls stop after Run.
    QTimer watcher;
    // workDir belongs to the base, which is built before these initialisers run.
    const QString programPath = workDir + "/прошивка " + kShellCharacters + ".hex";
    // Not const: QuotedPathTest replaces it and the auto-programming kill test clears it.
    QString settingsPath = workDir + "/настройки " + kShellCharacters + ".eep";
    const QString backupPath = workDir + "/копия настроек " + kShellCharacters + ".eep";
    const QString readSettingsPath = workDir + "/считанные настройки " + kShellCharacters + ".eep";
    const QString readProgramPath = workDir + "/считанная программа " + kShellCharacters + ".hex";
    QByteArray programHex;
    std::vector<std::uint8_t> deviceSettings;
};

// ---- Runs that fail: each operation says how, and nothing is lost.

enum class Programmer { Missing, NotExecutable, Crashing, Hanging, Simulated };

// One way the programmer fails: the test name, how Prepare breaks it, the simulator fault
// arguments, the error line the dialogs must show and whether the process started.
struct FailureRow {
    const char* name;
    Programmer programmer;
    QStringList avrsimFault;  // for a simulated failure
    QString line;
    // False rows never start a process; FailureSeen then expects the cannot-find-file boxes
    // instead.
    bool started;
};

// Lets gtest print a row by its name.
void PrintTo(const FailureRow& row, std::ostream* out) { *out << row.name; }

// Missing and NotExecutable never start, and the others start and end by a signal, an abort or an
// exit code; for codes 20 and 60 the expected line is a generic one that echoes the code.
const FailureRow kFailures[] = {
    {"Missing", Programmer::Missing, {}, "ОШИБКА: не удалось запустить программатор.", false},
    {"NotExecutable",
     Programmer::NotExecutable,
     {},
     "ОШИБКА: не удалось запустить программатор.",
     false},
    {"Crashing",
     Programmer::Crashing,
     {},
     "ОШИБКА: программатор завершился аварийно (сигнал 11).",
     true},
    {"HangingAborted", Programmer::Hanging, {}, "ОШИБКА: работа программатора прервана.", true},
    {"Code10",
     Programmer::Simulated,
     {"exit", "10", "--runs", "99"},
     "ВНИМАНИЕ: Память не была стерта или верификация не прошла.",
     true},
    {"Code30",
     Programmer::Simulated,
     {"chip"},
     "ОШИБКА: Микропроцессор контроллера не опознан.",
     true},
    {"Code40",
     Programmer::Simulated,
     {"connect"},
     "ОШИБКА: Невозможно подключиться к программатору/контроллеру.",
     true},
    {"Code50",
     Programmer::Simulated,
     {"exit", "50", "--runs", "99"},
     "ОШИБКА: Невозможно считать/создать файл!",
     true},
    {"Code70",
     Programmer::Simulated,
     {"exit", "70", "--runs", "99"},
     "ОШИБКА: Неверная команда или номер LPT-порта.",
     true},
    {"UnknownCode20",
     Programmer::Simulated,
     {"exit", "20", "--runs", "99"},
     "ОШИБКА: программатор завершил работу с кодом 20.",
     true},
    {"UnknownCode60",
     Programmer::Simulated,
     {"exit", "60", "--runs", "99"},
     "ОШИБКА: программатор завершил работу с кодом 60.",
     true},
};

// Each test takes one operation and one failure row, so every operation meets every failure.
class FailedRunTest : public FaultMatrixTest,
                      public ::testing::WithParamInterface<std::tuple<Operation, FailureRow>> {
protected:
    // Breaks the programmer in the working directory as the row asks; an ASSERT here ends only
    // Prepare, which is why the test wraps the call in ASSERT_NO_FATAL_FAILURE.
    void Prepare(const FailureRow& row) {
        const QString standIn = workDir + "/avreal32.exe";
        switch (row.programmer) {
            case Programmer::Missing:
                // With the file gone, starting it fails.
                ASSERT_TRUE(QFile::remove(standIn));
                return;
            case Programmer::NotExecutable:
                // The execute bit is dropped, so the file is there but cannot start.
                ASSERT_TRUE(QFile::setPermissions(standIn, QFile::ReadOwner | QFile::WriteOwner));
                return;
            case Programmer::Crashing:
                ASSERT_TRUE(QFile::remove(standIn));
                // A shell script that sends itself SIGSEGV; ulimit -c 0 stops a core file from
                // being written.
                WriteWholeFile(standIn, "#!/bin/sh\nulimit -c 0\nkill -s SEGV $$\n");
                ASSERT_TRUE(QFile::setPermissions(
                    standIn, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
                return;
            case Programmer::Hanging:
                // Far longer than the test waits before it aborts.
                controller.Avrsim({"delay", "5000"});
                AbortEveryRun();
                return;
            case Programmer::Simulated:
                // The row's arguments follow "fault", so Code30 sends "fault chip".
                controller.Avrsim(QStringList{"fault"} + row.avrsimFault);
                return;
        }
    }

    // What an operation shows when every run it makes fails with `line`.
    Seen FailureSeen(Operation operation, const QString& line, bool started) const {
        switch (operation) {
            case Operation::Update:
                // Update shows one failure line: nothing of a later step appears.
                return {{line}, {}};
            case Operation::ReadSettings:
            case Operation::ReadProgram:
                // A failed program read describes nothing: the program field keeps its file.
                return {{line}, started ? QStringList() : QStringList{kCannotFindFile}};
            case Operation::AutoProgram: {
                QStringList lines;
                // Four steps, each a header line followed by the failure line, then the summary of
                // 4 failed steps out of 4.
                for (const char* step : {"fuse-битов", "flash", "eeprom", "lock-битов"})
                    lines << QString("10:15:30 Программирование %1...").arg(step) << line;
                lines << "10:15:30 Автопрограммирование завершено с ошибками: не выполнено шагов "
                         "— 4 из 4.";
                return {lines,
                        started ? QStringList() : QStringList{kCannotFindFile, kCannotFindFile}};
            }
            case Operation::FuseRead:
            case Operation::FuseWrite:
                // The fuse dialog reports in a box, never in the main window's list.
                return {{}, {started ? line : kCannotFindFile}};
        }
        return {};
    }
};

TEST_P(FailedRunTest, SaysWhatFailedAndLosesNothing) {
    const auto& [operation, row] = GetParam();
    ASSERT_NO_FATAL_FAILURE(Prepare(row));
    const Snapshot before = Take();

    Run(operation);
    // Stopped before the checks, so no tick clicks abort or kills while results are read.
    watcher.stop();

    const Seen expected = FailureSeen(operation, row.line, row.started);
    const Seen seen = Shown();
    EXPECT_EQ(seen.lines, expected.lines);
    EXPECT_EQ(seen.boxes, expected.boxes);
    ExpectUnchanged(before);
    if (operation == Operation::FuseRead) {
        // A failed read leaves every fuse box unchecked.
        EXPECT_TRUE(Checked().isEmpty());
    }
    // One journal row per operation, even for AutoProgram's four runs, and it must say "failed".
    const std::vector<JournalRow> journal = ReadJournal(kJournalFileName).rows;
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_EQ(journal[0].result, "failed");
}

// Six operations times eleven rows gives 66 tests, named as in Update_Missing.
INSTANTIATE_TEST_SUITE_P(Matrix, FailedRunTest,
                         ::testing::Combine(::testing::ValuesIn(kEveryOperation),
                                            ::testing::ValuesIn(kFailures)),
                         [](const auto& info) {
                             return std::string(NameOf(std::get<0>(info.param))) + "_" +
                                    std::get<1>(info.param).name;
                         });

// ---- Runs that work: every path holds blanks, Cyrillic letters and shell characters, in the
// direct form and, for the fuse read, through the command interpreter; an output file that
// cannot be created is reported where the operation reports it, and the operation goes on.

class WorkingRunTest : public FaultMatrixTest,
                       public ::testing::WithParamInterface<std::tuple<Operation, bool>> {};

// Runs each operation against a working programmer, once with every path holding odd characters
// and once with the output file blocked.
TEST_P(WorkingRunTest, PassesEveryPathLiterally) {
    const auto& [operation, outputFileBlocked] = GetParam();
    if (outputFileBlocked) {
        // A directory under the output file's name makes creating that file fail.
        ASSERT_TRUE(QDir(workDir).mkdir("xxstdout.txt"));
    }

    Run(operation);

    QStringList boxes;
    // Of the operations, only ReadSettings and AutoProgram are expected to report the blocked
    // output file in a box.
    if (outputFileBlocked &&
        (operation == Operation::ReadSettings || operation == Operation::AutoProgram))
        boxes << kCannotCreateFile;
    if (operation == Operation::FuseWrite) boxes << kFusesVerified;
    EXPECT_EQ(Shown().boxes, boxes);
    ExpectDone(operation);
}

// Six operations times two flags gives 12 tests, named with _OddPaths or _NoOutputFile.
INSTANTIATE_TEST_SUITE_P(Matrix, WorkingRunTest,
                         ::testing::Combine(::testing::ValuesIn(kEveryOperation),
                                            ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(NameOf(std::get<0>(info.param))) +
                                    (std::get<1>(info.param) ? "_NoOutputFile" : "_OddPaths");
                         });

// ---- A path the programmer's command line cannot carry is refused before any run.

class QuotedPathTest : public FaultMatrixTest, public ::testing::WithParamInterface<Operation> {};

// For AutoProgram the quoted path is the settings file, and that file must exist; for the others
// it is the answer to the file dialog.
TEST_P(QuotedPathTest, IsRefusedBeforeAnyRun) {
    const QString quoted = workDir + "/копия \"2\".eep";
    if (GetParam() == Operation::AutoProgram) {
        WriteWholeFile(quoted, SettingsHex(7));
        settingsPath = quoted;
    } else {
        // Queued before Run, so Choose keeps this answer.
        fakes.fileDialog.Choose(quoted);
    }
    const Snapshot before = Take();

    Run(GetParam());

    // Not even the first line of a step: nothing ran.
    EXPECT_EQ(Shown().lines, QStringList());
    // Exactly one box, naming the quoted path.
    EXPECT_EQ(Shown().boxes, QStringList{QuoteRefusal(quoted)});
    ExpectUnchanged(before);
}

INSTANTIATE_TEST_SUITE_P(Matrix, QuotedPathTest,
                         ::testing::Values(Operation::Update, Operation::ReadSettings,
                                           Operation::ReadProgram, Operation::AutoProgram),
                         [](const auto& info) { return std::string(NameOf(info.param)); });

// The programmer's own directory: the main window's runs name it and so are refused; the fuse
// dialog's runs name the programmer alone and work.
class QuotedWorkDirTest : public FaultMatrixTest, public ::testing::WithParamInterface<Operation> {
protected:
    // The quoted working directory name replaces the default one with shell characters.
    QuotedWorkDirTest() : FaultMatrixTest("рабочий \"каталог\"") {}
};

TEST_P(QuotedWorkDirTest, RefusesOnlyTheRunsThatNameIt) {
    const Snapshot before = Take();

    Run(GetParam());

    // The fuse runs must work as they do in WorkingRunTest; the others must be refused with the
    // directory's path before anything changes.
    if (GetParam() == Operation::FuseRead || GetParam() == Operation::FuseWrite) {
        EXPECT_EQ(Shown().boxes,
                  GetParam() == Operation::FuseWrite ? QStringList{kFusesVerified} : QStringList());
        ExpectDone(GetParam());
    } else {
        EXPECT_EQ(Shown().lines, QStringList());
        EXPECT_EQ(Shown().boxes, QStringList{QuoteRefusal(workDir)});
        ExpectUnchanged(before);
    }
}

INSTANTIATE_TEST_SUITE_P(Matrix, QuotedWorkDirTest, ::testing::ValuesIn(kEveryOperation),
                         [](const auto& info) { return std::string(NameOf(info.param)); });

// ---- A programmer killed in the middle of writing the flash.

TEST_F(FaultMatrixTest, AProgrammerKilledInAnUpdatesFlashWriteLeavesTheErasedChipWhole) {
    // Slows the simulated programmer, so the watcher can catch it in the flash write.
    controller.Avrsim({"delay", "400"});
    KillInFlashWrite();

    Run(Operation::Update);
    watcher.stop();

    const QString notFinished =
        "ВНИМАНИЕ: обновление не завершено, настройки прибора сохранены только в файле \"" +
        backupPath + "\".";
    // The backup and fuse lines, then the kill and the warning that names the only copy of the
    // settings.
    EXPECT_EQ(Shown().lines, UpdateLines(2) << kKilled << notFinished);
    // As the fuse run left it: erased, with the update's fuses; nothing of the flash run.
    EXPECT_EQ(controller.Status(),
              "signature 1E 97 02\nlfuse 0x1F\nhfuse 0xCF\nefuse 0xFF\nlock 0xFF\n");
    EXPECT_TRUE(Flash() == std::vector<std::uint8_t>(kMega128.flashSize, 0xFF));
    EXPECT_TRUE(Eeprom() == std::vector<std::uint8_t>(kMega128.eepromSize, 0xFF));
    // The backup still holds the settings the controller had before the update.
    EXPECT_EQ(Memory(ReadWholeFile(backupPath), kMega128.eepromSize), deviceSettings);
    // The program file is left byte for byte as it was.
    EXPECT_EQ(ReadWholeFile(programPath), programHex);
}

TEST_F(FaultMatrixTest, AProgrammerKilledInAutoProgrammingsFlashWriteLeavesTheControllerWhole) {
    // Fuses and locks are turned off and the settings path cleared, so auto-programming makes one
    // flash run.
    fakes.profile.values[{"Autoprog settings", "prog fuses"}] = "0";
    fakes.profile.values[{"Autoprog settings", "prog locks"}] = "0";
    settingsPath.clear();  // the flash step alone
    controller.Avrsim({"delay", "400"});
    const Snapshot before = Take();
    KillInFlashWrite();

    Run(Operation::AutoProgram);
    watcher.stop();

    EXPECT_EQ(Shown().lines,
              QStringList({"10:15:30 Программирование flash...", kKilled,
                           "10:15:30 Автопрограммирование завершено с ошибками: не выполнено "
                           "шагов — 1 из 1."}));
    // The whole snapshot is compared, so the killed flash step must leave the installed program
    // and the EEPROM as they were.
    ExpectUnchanged(before);
}

// ---- An earlier settings backup under the chosen name.

class EarlierFileTest : public FaultMatrixTest, public ::testing::WithParamInterface<Operation> {};

// Each operation's save target already holds a seed-9 file, and the file dialog is cancelled, so
// nothing may be written.
TEST_P(EarlierFileTest, IsReplacedOnlyWhenTheUserAgrees) {
    const QString target = GetParam() == Operation::Update         ? backupPath
                           : GetParam() == Operation::ReadSettings ? readSettingsPath
                                                                   : readProgramPath;
    WriteWholeFile(target, SettingsHex(9));
    // The dialog asks before replacing; after "Нет" the user closes it.
    fakes.fileDialog.Cancel();
    const Snapshot before = Take();

    Run(GetParam());

    // The dialog is shown once, as Save As with the overwrite prompt flag set.
    ASSERT_EQ(fakes.fileDialog.asked.size(), 1u);
    EXPECT_EQ(fakes.fileDialog.asked[0].kind, FileDialogKind::SaveAs);
    EXPECT_TRUE(fakes.fileDialog.asked[0].flags & OFN_OVERWRITEPROMPT);
    EXPECT_EQ(Shown().lines, QStringList());
    EXPECT_EQ(Shown().boxes, QStringList());
    ExpectUnchanged(before);
}

INSTANTIATE_TEST_SUITE_P(Matrix, EarlierFileTest,
                         ::testing::Values(Operation::Update, Operation::ReadSettings,
                                           Operation::ReadProgram),
                         [](const auto& info) { return std::string(NameOf(info.param)); });

// Replacing was agreed to, but the update stops before its fuse run erases the chip: the
// earlier backup, which may hold the only copy of a controller's settings, stays as it was.
enum class StopBeforeErase { FirstRunFails, BlankSettingsNotConfirmed, DamagedProgram };

class UpdateStoppedBeforeEraseTest : public FaultMatrixTest,
                                     public ::testing::WithParamInterface<StopBeforeErase> {};

TEST_P(UpdateStoppedBeforeEraseTest, KeepsTheEarlierBackupByteForByte) {
    // The line expected when the earlier backup is put back; it names backupPath.
    const auto PutBackLine = [this] {
        return "Прежний файл настроек \"" + backupPath + "\" восстановлен.";
    };
    QStringList expected;
    switch (GetParam()) {
        case StopBeforeErase::FirstRunFails:
            // The connect fault makes the first run, which saves the settings, fail.
            controller.Avrsim({"fault", "connect"});
            expected = {"ОШИБКА: Невозможно подключиться к программатору/контроллеру."};
            break;
        case StopBeforeErase::BlankSettingsNotConfirmed:
            // An Intel HEX file with only its end record is loaded as the EEPROM; the question it
            // raises is answered with the default.
            controller.LoadEeprom(":00000001FF\r\n");  // answered with the default, "Нет"
            expected = UpdateLines(1) << PutBackLine();
            break;
        case StopBeforeErase::DamagedProgram: {
            // The first record's checksum no longer matches; the check before the fuse run
            // finds it.
            QByteArray damaged = programHex;
            // Two places before the first newline lands on a checksum digit of the first record.
            const qsizetype digit = damaged.indexOf('\n') - 2;
            // A '0' becomes '1' and anything else becomes '0', so the digit always changes.
            damaged[digit] = damaged[digit] == '0' ? '1' : '0';
            WriteWholeFile(programPath, damaged);
            expected = UpdateLines(1) << "Файл программы \"" + programPath +
                                             "\" повреждён: неверная контрольная сумма записи "
                                             "(строка 1)."
                                      << PutBackLine();
            break;
        }
    }
    // Written after the switch, so the earlier backup is seed 9 in each case.
    WriteWholeFile(backupPath, SettingsHex(9));
    const Snapshot before = Take();

    Run(Operation::Update);

    EXPECT_EQ(Shown().lines, expected);
    // Only the blank-settings case asks a question.
    EXPECT_EQ(fakes.messageBox.asked.size(),
              GetParam() == StopBeforeErase::BlankSettingsNotConfirmed ? 1u : 0u);
    ExpectUnchanged(before);
}

INSTANTIATE_TEST_SUITE_P(Matrix, UpdateStoppedBeforeEraseTest,
                         ::testing::Values(StopBeforeErase::FirstRunFails,
                                           StopBeforeErase::BlankSettingsNotConfirmed,
                                           StopBeforeErase::DamagedProgram),
                         [](const auto& info) {
                             // DamagedProgram breaks out to the final return, which also names any
                             // value outside the enum.
                             switch (info.param) {
                                 case StopBeforeErase::FirstRunFails:
                                     return "FirstRunFails";
                                 case StopBeforeErase::BlankSettingsNotConfirmed:
                                     return "BlankSettingsNotConfirmed";
                                 case StopBeforeErase::DamagedProgram:
                                     break;
                             }
                             return "DamagedProgram";
                         });

}  // namespace
