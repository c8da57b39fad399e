/*
 * End-to-end tests that drive the main window and the fuse dialog against a simulated controller,
 * then read back the journal that the operations append in the working directory. The fixture
 * switches the window to enhanced mode, writes sample program 1 as the program file and loads
 * known EEPROM bytes before any test runs. One test walks through six operations and checks their
 * rows field by field. The others cover a failed update, an update cancelled at its file choice, a
 * journal that cannot be written, and how the avrdude bridge names its programmer.
 */
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDateTime>

#include "FakeServices.h"
#include "MessageLines.h"
#include "SamplePrograms.h"
#include "ScratchDir.h"
#include "SimulatedController.h"
#include "fuses/FuseDialog.h"
#include "journal/JournalFile.h"
#include "res/ResourceIds.h"
#include "shell/MainDialog.h"

namespace {

// Hashes the file's bytes as they are on disk, hex-encoded, to match the journal's sha256 columns.
QString Sha256Of(const QString& path) {
    return QCryptographicHash::hash(ReadWholeFile(path), QCryptographicHash::Sha256).toHex();
}

// The journal the window's operations write in the working directory, read back whole.
std::vector<JournalRow> JournalRows() {
    // The name is relative, so it resolves against the current directory, which is the workplace's
    // working directory.
    const JournalContents contents = ReadJournal(QString::fromLatin1(kJournalFileName));
    // A fault is recorded as a test failure, but the rows read so far are still returned for the
    // remaining checks.
    EXPECT_FALSE(contents.faultLine) << contents.fault.toStdString();
    return contents.rows;
}

class JournalEndToEndTest : public ::testing::Test, protected SimulatedWorkplace {
protected:
    explicit JournalEndToEndTest(ProgrammerKind kind = ProgrammerKind::StandIn)
        : SimulatedWorkplace(kind) {
        dialog.Create();
        dialog.ExecuteWindowMenuCommand(IDM_ENHANCED_MODE);
        // Sample program 1 supplies the version, date and plant that the update row is expected to
        // carry.
        WriteWholeFile(programPath, QByteArray::fromStdString(MakeSamplePrograms().at(1).hexText));
        controller.LoadEeprom(":0400000001020304F2\n:00000001FF\n");
        fakes.clock.step = 1;
    }

    QStringList Messages() const { return MessageLines(dialog.m_messageList); }
    // The lines an operation added to the list since `before` lines were there.
    QString LinesSince(qsizetype before) const {
        // Lines are joined with " | ", the form that the journal's messages column is compared
        // against.
        return Messages().mid(before).join(" | ");
    }

    // The backup path is queued on the fake file dialog before UpdateDevice because the update
    // asks for it while running; UpdateData(false) pushes the program field into the controls
    // first.
    void Update(const QString& backup) {
        dialog.m_programFile = programPath;
        dialog.UpdateData(false);
        fakes.fileDialog.Choose(backup);
        dialog.UpdateDevice();
    }

    MainDialog dialog{services};
    // The comma, blank and Cyrillic letters check that the journal keeps such paths unchanged.
    const QString programPath = workDir + "/котёл, паровой.hex";
    const QString settingsPath = workDir + "/настройки, до обновления.eep";
};

TEST_F(JournalEndToEndTest, EachOperationLeavesARowWithTheFilesAsItUsedThem) {
    Update(settingsPath);
    const QString updateLines = LinesSince(0);

    const QString readSettings = workDir + "/считанные настройки.eep";
    fakes.fileDialog.Choose(readSettings);
    dialog.ReadDeviceSettings();

    const QString readProgram = workDir + "/считанная программа.hex";
    fakes.fileDialog.Choose(readProgram);
    dialog.ReadDeviceProgram();

    // The profile asks for nothing, so auto-programming writes the two files of the fields.
    dialog.m_programFile = programPath;
    dialog.m_settingsFile = readSettings;
    dialog.UpdateData(false);
    dialog.AutoProgram();

    // The fuse dialog uses the window's programmer, so its read and write are journalled like the
    // window's own operations.
    FuseDialog fuses(services, dialog.Programmer());
    fuses.Create();
    fuses.ReadFuses();
    fakes.messageBox.AnswerYes();
    fuses.WriteFuses();

    const std::vector<JournalRow> rows = JournalRows();
    // One row for each of the six operations, in the order they ran.
    ASSERT_EQ(rows.size(), 6u);
    QStringList operations;
    for (const JournalRow& row : rows) {
        operations << row.operation;
        EXPECT_EQ(row.result, "ok") << row.operation.toStdString() << ": "
                                    << row.messages.toStdString();
        EXPECT_EQ(row.programmer, "simulator");
        const QDateTime started = QDateTime::fromString(row.startedUtc, Qt::ISODate);
        const QDateTime ended = QDateTime::fromString(row.endedUtc, Qt::ISODate);
        // The stamps must parse as ISO dates, the end must carry the UTC marker, the end must not
        // precede the start, and both must lie within ten minutes of the real current UTC time.
        EXPECT_TRUE(row.endedUtc.endsWith('Z') && started.isValid() && ended.isValid());
        EXPECT_LE(started, ended);
        EXPECT_LE(qAbs(ended.secsTo(QDateTime::currentDateTimeUtc())), 600);
    }
    EXPECT_EQ(operations, QStringList({"update", "read-settings", "read-program", "auto-program",
                                       "fuse-read", "fuse-write"}));

    const JournalRow& update = rows[0];
    EXPECT_EQ(update.programFile, programPath);
    EXPECT_EQ(update.programSha256, Sha256Of(programPath));
    EXPECT_EQ(update.programVersion, "01.05");
    EXPECT_EQ(update.programDate, "15.03.06");
    EXPECT_EQ(update.plant, "паровой котел");
    EXPECT_EQ(update.settingsFile, settingsPath);
    EXPECT_EQ(update.settingsSha256, Sha256Of(settingsPath));
    EXPECT_EQ(update.messages, updateLines);

    EXPECT_EQ(rows[1].settingsFile, readSettings);
    EXPECT_EQ(rows[1].settingsSha256, Sha256Of(readSettings));
    // Reading settings touches only the EEPROM, so the row's program columns stay empty.
    EXPECT_TRUE(rows[1].programFile.isEmpty());
    // The program as the read wrote it: the controller holds the program file's image.
    EXPECT_EQ(rows[2].programFile, readProgram);
    EXPECT_EQ(rows[2].programSha256, Sha256Of(readProgram));
    EXPECT_EQ(rows[2].programVersion, "01.05");
    EXPECT_EQ(rows[3].programSha256, Sha256Of(programPath));
    EXPECT_EQ(rows[3].settingsSha256, Sha256Of(readSettings));
    // The fuse write's erase question came before it; its row has the write alone.
    EXPECT_TRUE(rows[4].programFile.isEmpty() && rows[5].settingsFile.isEmpty());
}

TEST_F(JournalEndToEndTest, AFailedUpdateLeavesAFailedRowThatNamesTheBackup) {
    // A fault injected into the simulator makes the update fail, while the backup is still written
    // and hashed into the row.
    controller.Avrsim({"fault", "exit", "10", "--skip", "2"});
    Update(settingsPath);

    const std::vector<JournalRow> rows = JournalRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].result, "failed");
    EXPECT_EQ(rows[0].settingsSha256, Sha256Of(settingsPath));
    // A failed row still holds every line the update added to the list.
    EXPECT_EQ(rows[0].messages, LinesSince(0));
    EXPECT_TRUE(rows[0].messages.contains("ВНИМАНИЕ: обновление не завершено"));
}

TEST_F(JournalEndToEndTest, AnUpdateCancelledAtItsFileChoiceIsNoOperation) {
    dialog.m_programFile = programPath;
    dialog.UpdateData(false);
    fakes.fileDialog.Cancel();
    // Cancelling the backup choice stops the update before anything runs, so the journal file is
    // never created.
    dialog.UpdateDevice();
    EXPECT_FALSE(QFile::exists(kJournalFileName));
}

// A journal that cannot be written changes nothing of the operation, and is told once.
TEST_F(JournalEndToEndTest, AnUnwritableJournalIsToldOnceAndChangesNoOperation) {
    // A directory with the journal's name keeps the journal file from being opened for writing.
    ASSERT_TRUE(QDir().mkdir(kJournalFileName));
    Update(settingsPath);
    Update(workDir + "/вторая копия.eep");

    // Both updates ran to the end despite the journal; the message box appeared only once across
    // the two failed journal writes.
    ASSERT_EQ(Messages().size(), 10) << Messages().join('\n').toStdString();
    EXPECT_TRUE(Messages().back().endsWith("Обновление программы прибора успешно завершено."));
    ASSERT_EQ(fakes.messageBox.ShownTexts().size(), 1) << fakes.messageBox.ShownTexts().join('\n').toStdString();
    EXPECT_TRUE(fakes.messageBox.ShownTexts()[0].startsWith(
        QString("Журнал операций \"%1\" не записан").arg(kJournalFileName)));
}

class JournalThroughTheBridge : public JournalEndToEndTest {
protected:
    JournalThroughTheBridge() : JournalEndToEndTest(ProgrammerKind::AvrdudeBridge) {}
};

TEST_F(JournalThroughTheBridge, NamesTheAvrdudeProgrammerAndPort) {
    fakes.fileDialog.Choose(settingsPath);
    dialog.ReadDeviceSettings();
    const std::vector<JournalRow> rows = JournalRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].result, "ok") << rows[0].messages.toStdString();
    // With the bridge, the programmer column is the avrdude programmer id followed by the port
    // path.
    EXPECT_EQ(rows[0].programmer, "stk500v1 " + workDir + "/устройство/порт STK500");
}

}  // namespace
