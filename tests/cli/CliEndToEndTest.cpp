/*
 * Runs the qor command-line program as a separate process against a simulated controller in a
 * scratch working directory, and checks its exit status, its output lines, its standard error and
 * the journal it keeps there. CliTest's constructor writes a sample program file and loads
 * patterned settings into the controller's EEPROM. Each test then calls Cli, which starts the
 * program with its own configuration directory and no display session, feeds standard input,
 * optionally acts on the running process and waits for the end. As the tests assert, exit 0 is
 * success, 1 a failed device run and 2 a refusal before any run. StoreProfile writes the profile a
 * command reads, and Journal and JournalOperations read back the rows the runs left, which build
 * up over the test.
 */
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QThread>
#include <csignal>

#include "SamplePrograms.h"
#include "SimulatedController.h"
#include "hexfile/IntelHexWriter.h"
#include "journal/JournalFile.h"
#include "programmer/ExitCodeLines.h"

namespace {

// The last line of a successful update; tests match it with endsWith, so whatever precedes it on
// that line does not matter.
const QString kUpdateDone =
    "Настройки успешно запрограммированы. Обновление программы прибора успешно завершено.";

// One finished run of the command-line program, as Cli collects it after the process ends.
struct CliRun {
    // Stays -1 unless the process exited normally, so a crash or a kill by an unhandled signal
    // never looks like a status.
    int exit = -1;
    QStringList out;  // standard output's lines
    // Kept as one string, because the tests only search it with contains.
    QString err;
};

// A working directory with the stand-in programmer (or the bridge) and a controller that holds
// sample settings, a sample program file beside it, and a profile of the test's own.
class CliTest : public ::testing::Test {
protected:
    explicit CliTest(ProgrammerKind kind = ProgrammerKind::StandIn)
        : controller(workDir, workDir + "/устройство", kind) {
        // Sample 1, whose description the tests expect to read "Объект: паровой котел" and whose
        // version is 01.05.
        WriteWholeFile(programPath, QByteArray::fromStdString(MakeSamplePrograms().at(1).hexText));
        // 300 bytes where byte i is (i*37+5) mod 256, so 0x05, 0x2A, 0x4F and so on; varied bytes
        // make a shifted or cut read-back differ from the original.
        std::vector<std::uint8_t> settings(300);
        for (size_t i = 0; i < settings.size(); ++i)
            settings[i] = static_cast<std::uint8_t>(i * 37 + 5);
        controller.LoadEeprom(
            QByteArray::fromStdString(FormatIntelHex({{0, settings}}, HexLineEnd::CrLf)));
    }

    // The input is written and standard input closed before whileRunning runs, so a command that
    // reads until end of input sees it at once; whileRunning acts before the wait, as the signal
    // test needs.
    CliRun Cli(const QStringList& arguments, const QByteArray& input = {},
               const std::function<void(QProcess&)>& whileRunning = {}) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Gives the program the test's own configuration root, so the profile StoreProfile writes
        // under configDir is the one it finds, not the user's.
        environment.insert("XDG_CONFIG_HOME", configDir);
        // With both display variables gone, the run cannot reach a graphical session.
        environment.remove("DISPLAY");
        environment.remove("WAYLAND_DISPLAY");
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(workDir);
        process.start(QStringLiteral(QOR_CLI), arguments);
        EXPECT_TRUE(process.waitForStarted());
        process.write(input);
        process.closeWriteChannel();
        if (whileRunning) whileRunning(process);
        // Two minutes at most; on a timeout the expectation fails and whatever output there is is
        // still collected.
        EXPECT_TRUE(process.waitForFinished(120000));
        CliRun run;
        run.exit = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        // SkipEmptyParts drops the empty piece after the final newline, and any blank line, so
        // out.size() counts printed lines.
        run.out =
            QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        run.err = QString::fromUtf8(process.readAllStandardError());
        return run;
    }

    // Each value goes into the "Autoprog settings" group of configDir/Vostar/qor.conf; QSettings
    // writes the file out at the latest when the object is destroyed at the end of this method.
    void StoreProfile(const std::vector<std::pair<QString, int>>& values) {
        QSettings profile(configDir + "/Vostar/qor.conf", QSettings::IniFormat);
        for (const auto& [name, value] : values)
            profile.setValue("Autoprog settings/" + name, value);
    }

    QString Status() const { return controller.Status(); }

    // Re-reads journal.csv on every call, so it includes every run made so far in the test.
    std::vector<JournalRow> Journal() const { return ReadJournal(workDir + "/journal.csv").rows; }
    // The operations of the journal's rows, oldest first.
    QStringList JournalOperations() const {
        QStringList operations;
        for (const JournalRow& row : Journal()) operations << row.operation;
        return operations;
    }

    // Declaration order is construction order: scratch must exist before workDir and configDir are
    // made inside it, and workDir before controller, whose initializer uses it.
    ScratchDir scratch;
    const QString workDir = EnterWorkDir(scratch);
    const QString configDir = scratch.File("config");
    SimulatedController controller;
    const QString programPath = workDir + "/прошивка котла.hex";
    const QString backupPath = workDir + "/настройки котла.eep";
};

TEST_F(CliTest, UpdatesReadsAndRefusesToReplaceABackupUnasked) {
    const CliRun describe = Cli({"describe", programPath});
    EXPECT_EQ(describe.exit, 0);
    EXPECT_TRUE(describe.out.contains("Объект: паровой котел"));
    EXPECT_TRUE(JournalOperations().isEmpty());  // no device operation

    // A successful update prints exactly five lines and nothing on standard error.
    const CliRun update = Cli({"update", programPath, "--backup", backupPath});
    EXPECT_EQ(update.exit, 0) << update.err.toStdString();
    ASSERT_EQ(update.out.size(), 5);
    EXPECT_TRUE(update.out.last().endsWith(kUpdateDone));
    EXPECT_EQ(controller.DumpFlash().isEmpty(), false);
    EXPECT_TRUE(update.err.isEmpty());

    const QByteArray backup = ReadWholeFile(backupPath);
    // The backup file exists now, so without --overwrite the second update is refused with exit 2,
    // prints no output line, names the option and leaves the backup's bytes alone.
    const CliRun again = Cli({"update", programPath, "--backup", backupPath});
    EXPECT_EQ(again.exit, 2);
    EXPECT_TRUE(again.out.isEmpty());
    EXPECT_TRUE(again.err.contains("--overwrite"));
    EXPECT_EQ(ReadWholeFile(backupPath), backup);

    // The settings read after the update equal the backup taken before it, which shows the update
    // left the EEPROM as it was.
    const CliRun settings = Cli({"read-settings", workDir + "/считано.eep"});
    EXPECT_EQ(settings.exit, 0);
    EXPECT_EQ(settings.out, QStringList{"Настройки прибора считаны успешно."});
    EXPECT_EQ(ReadWholeFile(workDir + "/считано.eep"), backup);

    const CliRun program = Cli({"read-program", "программа.hex"});  // relative to the start
    EXPECT_EQ(program.exit, 0);
    // The relative name given on the command line comes back resolved against the working
    // directory.
    EXPECT_TRUE(program.out.contains("Программа: " + workDir + "/программа.hex"));
    EXPECT_TRUE(program.out.contains("Объект: паровой котел"));
    // The update that stopped at its backup file ran nothing and left no row.
    EXPECT_EQ(JournalOperations(), QStringList({"update", "read-settings", "read-program"}));
}

TEST_F(CliTest, JsonGivesEveryLineAndEndsWithTheJournalsRow) {
    const CliRun update = Cli({"--json", "update", programPath, "--backup", backupPath});
    ASSERT_EQ(update.exit, 0);
    // The five message lines of an update, each as an object, and one closing object.
    ASSERT_EQ(update.out.size(), 6);
    // QJsonObject keeps its keys sorted, so comparing with {"line","time"} checks for exactly
    // those two keys whatever their written order; the time ends in Z, that is, UTC.
    for (qsizetype i = 0; i + 1 < update.out.size(); ++i) {
        const QJsonObject line = QJsonDocument::fromJson(update.out[i].toUtf8()).object();
        EXPECT_EQ(line.keys(), QStringList({"line", "time"}));
        EXPECT_TRUE(line["time"].toString().endsWith('Z'));
    }
    // The last object is the row the journal got, field for field, and the exit status.
    const auto lastObject = [](const CliRun& run) {
        return QJsonDocument::fromJson(run.out.last().toUtf8()).object();
    };
    const auto expectJournalsLastRow = [&](const QJsonObject& last) {
        const std::vector<JournalRow> journal = Journal();
        ASSERT_FALSE(journal.empty());
        // One key per journal column plus "exit"; each column's value must equal that field's text
        // in the journal's last row.
        EXPECT_EQ(last.keys().size(), JournalColumns().size() + 1);
        const QStringList fields = journal.back().Fields();
        for (qsizetype i = 0; i < fields.size(); ++i)
            EXPECT_EQ(last[JournalColumns()[i]].toString(), fields[i]) << i;
    };
    const QJsonObject last = lastObject(update);
    expectJournalsLastRow(last);
    EXPECT_EQ(last["exit"].toInt(), 0);
    EXPECT_EQ(last["result"].toString(), "ok");
    EXPECT_EQ(last["operation"].toString(), "update");
    // The hex SHA-256 of the program file's bytes as they are on disk.
    EXPECT_EQ(
        last["program_sha256"].toString(),
        QCryptographicHash::hash(ReadWholeFile(programPath), QCryptographicHash::Sha256).toHex());
    EXPECT_EQ(last["program_version"].toString(), "01.05");
    EXPECT_TRUE(last["messages"].toString().endsWith(kUpdateDone));

    // The connect fault stays set for the next run, so the fuse read fails: exit 1, and a row with
    // result "failed" still goes into the journal.
    controller.Avrsim({"fault", "connect"});
    const CliRun failed = Cli({"--json", "fuses", "read"});
    EXPECT_EQ(failed.exit, 1);
    expectJournalsLastRow(lastObject(failed));
    EXPECT_EQ(lastObject(failed)["result"].toString(), "failed");
    EXPECT_EQ(lastObject(failed)["exit"].toInt(), 1);

    // Refused before any operation: no row, the result alone.
    const CliRun refused = Cli({"--json", "fuses", "write", "eesv=7", "--yes"});
    EXPECT_EQ(refused.exit, 2);
    // Exactly these two keys: no journal fields, because no row was written.
    EXPECT_EQ(lastObject(refused), QJsonObject({{"result", "failed"}, {"exit", 2}}));
    EXPECT_EQ(JournalOperations(), QStringList({"update", "fuse-read"}));
}

TEST_F(CliTest, EachFaultOfTheControllerEndsInItsLineAndStatusOne) {
    const struct {
        QStringList fault;
        std::uint32_t code;
    } kFaults[] = {
        {{"connect"}, 40},    {{"chip"}, 30},       {{"exit", "10"}, 10},
        {{"exit", "50"}, 50}, {{"exit", "70"}, 70}, {{"exit", "99"}, 99},
    };
    for (const auto& fault : kFaults) {
        controller.Avrsim(QStringList{"fault"} + fault.fault);
        const CliRun read = Cli({"read-settings", "--overwrite", workDir + "/n.eep"});
        EXPECT_EQ(read.exit, 1) << fault.code;
        EXPECT_EQ(read.out, QStringList{*ExitCodeLine(fault.code)}) << fault.code;
        controller.Avrsim({"fault", "none"});
    }
}

TEST_F(CliTest, FusesAreReadWrittenOnlyWithYesAndTheChipErased) {
    const CliRun read = Cli({"fuses", "read"});
    ASSERT_EQ(read.exit, 0) << read.err.toStdString();
    EXPECT_TRUE(read.out.contains("eesv=1"));
    EXPECT_TRUE(read.out.contains("cksel=1"));
    EXPECT_EQ(read.out.last(), "lfuse=0xE1 hfuse=0x99 efuse=0xFD lock=0xFF");

    // eesv=7 is refused even with --yes; neither refusal reaches the controller, whose high fuse
    // is still 0x99.
    EXPECT_EQ(Cli({"fuses", "write", "eesv=0"}).exit, 2);
    EXPECT_EQ(Cli({"fuses", "write", "eesv=7", "--yes"}).exit, 2);
    EXPECT_TRUE(Status().contains("hfuse 0x99"));

    // 0x99 is 1001 1001 and 0x91 is 1001 0001: only bit 3 changes, to 0, and on this chip a
    // programmed bit is 0.
    const CliRun write = Cli({"fuses", "write", "eesv=0", "--yes"});
    EXPECT_EQ(write.exit, 0) << write.err.toStdString();
    EXPECT_TRUE(Status().contains("hfuse 0x91"));  // EESAVE programmed, every other bit kept

    // Erasing also needs --yes; without it the command is refused with exit 2.
    EXPECT_EQ(Cli({"erase"}).exit, 2);
    const CliRun erase = Cli({"erase", "--yes"});
    EXPECT_EQ(erase.exit, 0);
    ASSERT_EQ(erase.out.size(), 2);
    EXPECT_TRUE(erase.out[1].endsWith("Микросхема успешно стёрта."));
    // The write reads what the controller holds first, and checks it after, in its own row.
    EXPECT_EQ(JournalOperations(),
              QStringList({"fuse-read", "fuse-read", "fuse-write", "chip-erase"}));
    EXPECT_EQ(Journal()[2].result, "ok");
    EXPECT_TRUE(Journal()[2].messages.contains("проверены"));
}

TEST_F(CliTest, ProductionLineProgramsOneControllerPerEnterUntilTheInputEnds) {
    StoreProfile({{"prog fuses", 0}, {"prog locks", 0}});
    // Two newlines yield three programmed controllers, as the count line shows: the first is
    // programmed before any Enter, then one more follows each Enter.
    const CliRun line =
        Cli({"auto-program", "--program", programPath, "--fuses", "eesv=0", "--repeat"}, "\n\n");
    EXPECT_EQ(line.exit, 0) << line.err.toStdString();
    EXPECT_TRUE(line.out.contains("Запрограммировано приборов: 3, с ошибкой: 0"));
    // The stored profile's bits, all unprogrammed, with the override's EESAVE.
    EXPECT_TRUE(Status().contains("hfuse 0xD7")) << Status().toStdString();
    EXPECT_EQ(JournalOperations(), QStringList(3, "auto-program"));

    // The fault spares one programmer run and then fails with exit 40. With one Enter the summary
    // reports one controller done and one failed, and a single failure makes the whole command end
    // with 1.
    controller.Avrsim({"fault", "exit", "40", "--skip", "1"});
    const CliRun failing = Cli({"auto-program", "--program", programPath, "--repeat"}, "\n");
    EXPECT_EQ(failing.exit, 1);
    EXPECT_TRUE(failing.out.contains("Запрограммировано приборов: 1, с ошибкой: 1"));
}

TEST_F(CliTest, RefusesBeforeAnyRun) {
    const struct {
        QStringList arguments;
        const char* said;
    } kRefusals[] = {
        {{"flash"}, "неизвестная команда"},
        {{"update", "x.hex"}, "--backup"},
        {{"read-settings", "a\"b.eep"}, "\""},
        {{"update", "нет такого.hex", "--backup", "n.eep"}, "не найден"},
        {{"auto-program", "--fuses", "blb0=1"}, "blb0"},
        {{"auto-program"}, "нечего делать"},
        {{"describe", "нет такого.hex"}, "нет такого.hex"},
    };
    // Each refusal must exit with 2 and put the listed piece in standard error. A quote in a file
    // name is refused by itself, and a missing program file is refused before anything writes
    // n.eep.
    for (const auto& refusal : kRefusals) {
        const CliRun run = Cli(refusal.arguments);
        EXPECT_EQ(run.exit, 2) << refusal.arguments.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(refusal.said))) << run.err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(workDir + "/n.eep"));
}

TEST_F(CliTest, ATerminationSignalEndsTheProgrammer) {
    // A long delay keeps the programmer busy, so the signal arrives while the run is still under
    // way.
    controller.Avrsim({"delay", "20000"});
    QElapsedTimer timer;
    timer.start();
    // After one second SIGTERM goes to the command-line process itself, not to the programmer it
    // started.
    const CliRun read = Cli({"read-settings", workDir + "/n.eep"}, {}, [](QProcess& cli) {
        QThread::msleep(1000);
        ::kill(static_cast<pid_t>(cli.processId()), SIGTERM);
    });
    // Ending within ten seconds shows that the programmer was stopped rather than waited for.
    EXPECT_LT(timer.elapsed(), 10000);
    // Because the process exits normally with 1 and not by the signal, Cli reports a status rather
    // than -1.
    EXPECT_EQ(read.exit, 1);
    EXPECT_EQ(read.out, QStringList{"ОШИБКА: работа программатора прервана."});
    controller.Avrsim({"delay", "0"});
    EXPECT_TRUE(Status().startsWith("signature"));  // the device is free: no programmer left
}

class CliThroughBridgeTest : public CliTest {
protected:
    CliThroughBridgeTest() : CliTest(ProgrammerKind::AvrdudeBridge) {}
};

TEST_F(CliThroughBridgeTest, UpdatesThroughAvrdude) {
    const CliRun update = Cli({"update", programPath, "--backup", backupPath});
    EXPECT_EQ(update.exit, 0) << update.err.toStdString();
    ASSERT_FALSE(update.out.isEmpty());
    // The bridge's run may print a different number of lines, so only the final success line is
    // checked.
    EXPECT_TRUE(update.out.last().endsWith(kUpdateDone));
}

}  // namespace
