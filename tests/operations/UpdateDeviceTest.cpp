/*
 * Checks the main dialog's device update, which runs the programmer five times in order. It reads
 * the settings into a chosen backup, programs the fuse bits (which erases the chip), writes the
 * program, programs the bootlock bits and writes the settings back. Each run logs a stamped line.
 * The first failure ends the update with its line, plus a backup-only warning from the fuse run
 * on. Before the erase, the update refuses bad programs, unusable backup paths and dumps that
 * cannot be written back, and it asks before going on with a blank dump. An earlier backup is put
 * back, or kept beside under another name.
 */
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "OperationsFixture.h"
#include "RequestedRun.h"
#include "res/ResourceIds.h"

namespace {

class UpdateDeviceTest : public OperationsTest {
protected:
    UpdateDeviceTest() {
        // Every test starts from a program file the flash run accepts, named with a space to check
        // quoting.
        WriteWholeFile(program, ":00000001FF\r\n");
        dialog.m_programFile = program;
        fakes.clock.step = 1;
        fakes.processLauncher.onRun = [this](const ProcessRequest& r) { SaveSettingsOnRead(r); };
    }

    // The fake launcher runs nothing: a settings read, as the programmer's grammar reads the
    // run's arguments, leaves what `savedSettings` says, by default what a controller with
    // settings gives.
    void SaveSettingsOnRead(const ProcessRequest& request) const {
        const ProgrammerRequest asked = RequestedRun(request);
        // Only a run that reads and names an EEPROM file gets a dump; the other runs leave the
        // disk alone.
        if (asked.read && asked.eepromFile)
            WriteWholeFile(QString::fromStdString(*asked.eepromFile), savedSettings);
    }

    // The second stop line once the fuse run has started, when the chip may already be erased.
    QString BackupWarning() const {
        return "ВНИМАНИЕ: обновление не завершено, настройки прибора сохранены только в файле \"" +
               settings + "\".";
    }

    QByteArray savedSettings = ":0400000001020304F2\r\n:00000001FF\r\n";

    QString Exe() const { return '"' + dialog.Programmer().Directory() + "/avreal32.exe\""; }

    // Both names contain a space, so the expected command lines check that paths are quoted whole.
    const QString settings = scratch.File("unit 7.eep");
    const QString program = scratch.File("new program.hex");
};

const QString kFuses =
    "sut=1,boden=0,blev=0,ocden=1,cksel=F,jtagen=1,ckopt=0,eesv=1,bsiz=3,brst=1,m103c=1,wdton=1";

}  // namespace

TEST_F(UpdateDeviceTest, FiveRunsInOrderEachWithItsStampedLine) {
    fakes.fileDialog.Choose(settings);

    dialog.UpdateDevice();

    const FileDialogRequest& asked = fakes.fileDialog.asked.at(0);
    EXPECT_EQ(asked.kind, FileDialogKind::SaveAs);
    EXPECT_EQ(asked.defaultExtension, "*.eep");
    // The backup dialog offers no initial name even though a program is set.
    EXPECT_EQ(asked.initialName, "");
    EXPECT_EQ(asked.filter, "Файлы настроек (*.eep)|*.eep|");
    EXPECT_TRUE(asked.flags & OFN_OVERWRITEPROMPT) << "an earlier backup is never replaced unasked";

    // The order is read, fuses, flash, bootlock, settings write; only the fuse run carries -e.
    EXPECT_EQ(CommandLines(),
              QStringList({Exe() + " +mega128 -ab -o6000 -r -p1 -d\"" + settings + '"',
                           Exe() + " +mega128 -ab -o6000  -e -w -v -p1 -f" + kFuses,
                           Exe() + " +mega128 -ab -o6000 -w -v -p1 -c\"" + program + '"',
                           Exe() + " +mega128 -ab -o6000 -w -v -p1 -fblb0=2,blb1=2",
                           Exe() + " +mega128 -ab -o6000 -w -v -l1 -p1 -d\"" + settings + '"'}));
    EXPECT_EQ(Messages(),
              QStringList({"10:15:30 Настройки прибора сохранены в файле \"" + settings + '"',
                           "10:15:31 Fuse-биты успешно запрограммированы.",
                           "10:15:32 Программа успешно запрограммирована.",
                           "10:15:33 Bootlock-биты успешно запрограммированы.",
                           "10:15:34 Настройки успешно запрограммированы. Обновление программы "
                           "прибора успешно завершено."}));
    // Three pauses of 50 over the five runs.
    EXPECT_EQ(fakes.sleep.pauses, std::vector<int>({50, 50, 50}));
    EXPECT_EQ(dialog.m_settingsFile, settings);
    EXPECT_EQ(dialog.ControlText(IDC_SETTINGS_FILE), settings);
    for (const ProcessRequest& request : fakes.processLauncher.requests)
        EXPECT_EQ(request.window, ProcessWindow::Shown);
    EXPECT_TRUE(QFileInfo::exists("xxstdout.txt"));
    EXPECT_EQ(QFileInfo("xxstdout.txt").size(), 0);
}

TEST_F(UpdateDeviceTest, EnhancedModeUsesTheVariantsWithTheSwitch) {
    // In enhanced mode every run adds -!, at a place that differs from run to run, so the lines
    // are compared whole.
    dialog.ExecuteWindowMenuCommand(IDM_ENHANCED_MODE);
    fakes.fileDialog.Choose(settings);

    dialog.UpdateDevice();

    EXPECT_EQ(CommandLines(),
              QStringList({Exe() + " +mega128 -ab -o6000 -r -! -p1 -d\"" + settings + '"',
                           Exe() + " +mega128 -ab -o6000 -! -e -w -v -p1 -f" + kFuses,
                           Exe() + " +mega128 -ab -o6000 -w -v -! -p1 -c\"" + program + '"',
                           Exe() + " +mega128 -ab -o6000 -! -w -v -p1 -fblb0=2,blb1=2",
                           Exe() + " +mega128 -ab -o6000 -! -w -v -l1 -p1 -d\"" + settings + '"'}));
}

class UpdateStopsTest : public UpdateDeviceTest, public ::testing::WithParamInterface<int> {};

TEST_P(UpdateStopsTest, TheFirstFailedRunEndsTheUpdateWithItsLine) {
    const int failing = GetParam();
    // Runs before the failing one exit with 0 and the failing one exits with 40; Range(0, 5) makes
    // each of the five runs fail once.
    for (int run = 0; run < failing; ++run) fakes.processLauncher.Exit(0);
    fakes.processLauncher.Exit(40);
    fakes.fileDialog.Choose(settings);

    dialog.UpdateDevice();

    EXPECT_EQ(fakes.processLauncher.requests.size(), static_cast<size_t>(failing + 1));
    // From the fuse run on the chip may be erased: the settings are then only in the backup.
    const QStringList stopLines =
        failing == 0 ? QStringList{"ОШИБКА: Невозможно подключиться к программатору/контроллеру."}
                     : QStringList{"ОШИБКА: Невозможно подключиться к программатору/контроллеру.",
                                   BackupWarning()};
    // Each earlier run logged one line, so the stop lines start at index failing. For example,
    // failing 2 leaves the read and fuse lines, then the error and the backup warning.
    EXPECT_EQ(Messages().mid(failing), stopLines);
    // The backup name is set in every case, even when the read itself fails.
    EXPECT_EQ(dialog.m_settingsFile, settings);
    // The pause count is min(failing, 3): failing 1 gives 1, and failing 4 still gives 3.
    EXPECT_EQ(fakes.sleep.pauses.size(), static_cast<size_t>(std::min(failing, 3)));
}

INSTANTIATE_TEST_SUITE_P(EachRun, UpdateStopsTest, ::testing::Range(0, 5));

TEST_F(UpdateDeviceTest, CodesWithoutALineOfTheirOwnStillSayTheRunFailed) {
    fakes.processLauncher.Exit(0);
    fakes.processLauncher.Exit(20);
    fakes.fileDialog.Choose(settings);

    dialog.UpdateDevice();

    // Code 20 has no message of its own, so the generic line names the code; index 1 follows the
    // read's line.
    EXPECT_EQ(Messages().at(1), "ОШИБКА: программатор завершил работу с кодом 20.");
    EXPECT_EQ(fakes.processLauncher.requests.size(), 2u);
}

TEST_F(UpdateDeviceTest, AProgrammerThatCannotStartStopsTheUpdateWithALine) {
    fakes.processLauncher.FailToStart();
    fakes.fileDialog.Choose(settings);

    dialog.UpdateDevice();

    EXPECT_EQ(Messages(), QStringList({"ОШИБКА: не удалось запустить программатор."}));
    EXPECT_EQ(fakes.processLauncher.requests.size(), 1u);
    // The update reports a start failure by line only, unlike the readers, which also show a box.
    EXPECT_TRUE(fakes.messageBox.shown.empty());
}

TEST_F(UpdateDeviceTest, ACancelledDialogRunsNothingButLeavesAnEmptyOutputFile) {
    // A stale output file is emptied even when the backup dialog is cancelled and nothing runs.
    WriteWholeFile("xxstdout.txt", "stale");
    fakes.fileDialog.Cancel();

    dialog.UpdateDevice();

    EXPECT_TRUE(fakes.processLauncher.requests.empty());
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_EQ(dialog.m_settingsFile, "");
    EXPECT_EQ(ReadWholeFile("xxstdout.txt"), "");
}

TEST_F(UpdateDeviceTest, AMissingProgramFileStopsTheUpdateBeforeTheDeviceIsTouched) {
    dialog.m_programFile = scratch.File("typo.hex");

    dialog.UpdateDevice();

    // The program file is checked before the backup dialog is even asked.
    EXPECT_TRUE(fakes.fileDialog.asked.empty());
    EXPECT_TRUE(fakes.processLauncher.requests.empty());
    ASSERT_EQ(fakes.messageBox.shown.size(), 1u);
    EXPECT_TRUE(fakes.messageBox.shown[0].text.contains("typo.hex"));
}

TEST_F(UpdateDeviceTest, TheSettingsAreNeverSavedOverTheProgramFile) {
    const QByteArray before = ReadWholeFile(program);
    // The /./ path names the program file itself, so the dump would overwrite it. The result is
    // one box, no runs and an empty settings field.
    fakes.fileDialog.Choose(scratch.Path() + "/./new program.hex");

    dialog.UpdateDevice();

    EXPECT_TRUE(fakes.processLauncher.requests.empty());
    EXPECT_EQ(fakes.messageBox.shown.size(), 1u);
    EXPECT_EQ(ReadWholeFile(program), before);
    EXPECT_EQ(dialog.m_settingsFile, "");
}

TEST_F(UpdateDeviceTest, TheProgramFileIsRecognisedUnderAnyOtherName) {
    const QByteArray before = ReadWholeFile(program);
    // A hard link, a symbolic link, a path through a linked directory and a path with .. all reach
    // the program file; stick/mount links back to the scratch directory itself.
    ASSERT_EQ(::link(QFile::encodeName(program), QFile::encodeName(scratch.File("hard.hex"))), 0);
    ASSERT_TRUE(QFile::link(program, scratch.File("soft.hex")));
    ASSERT_TRUE(QDir(scratch.Path()).mkdir("stick"));
    ASSERT_TRUE(QFile::link(scratch.Path(), scratch.File("stick/mount")));
    const QString otherNames[] = {scratch.File("hard.hex"), scratch.File("soft.hex"),
                                  scratch.File("stick/mount/new program.hex"),
                                  scratch.File("stick/../new program.hex")};
    for (const QString& name : otherNames) {
        fakes.fileDialog.Choose(name);
        dialog.UpdateDevice();
        EXPECT_TRUE(fakes.processLauncher.requests.empty()) << name.toStdString();
    }
    EXPECT_EQ(fakes.messageBox.shown.size(), std::size(otherNames));
    EXPECT_EQ(ReadWholeFile(program), before);
    EXPECT_EQ(dialog.m_settingsFile, "");
}

TEST_F(UpdateDeviceTest, WhatTheUserDoesDuringTheRunsDoesNotChangeTheirFiles) {
    fakes.fileDialog.Choose(settings);
    // The hook overwrites both members during every run, yet the command lines must still use the
    // paths taken when the update began.
    fakes.processLauncher.onRun = [this](const ProcessRequest& request) {
        SaveSettingsOnRead(request);
        dialog.m_programFile = "/elsewhere/dropped.hex";
        dialog.m_settingsFile = "/elsewhere/typed.eep";
    };

    dialog.UpdateDevice();

    const QStringList lines = CommandLines();
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines[2].endsWith("-c\"" + program + '"'));
    EXPECT_TRUE(lines[4].endsWith("-d\"" + settings + '"'));
}

TEST_F(UpdateDeviceTest, APathWithADoubleQuoteIsRefusedBeforeAnyRun) {
    // Paths are wrapped in double quotes on the command line, so one with a quote inside is
    // refused with a box before any run.
    fakes.fileDialog.Choose("/backup/unit\"7.eep");

    dialog.UpdateDevice();

    EXPECT_TRUE(fakes.processLauncher.requests.empty());
    EXPECT_EQ(fakes.messageBox.shown.size(), 1u);
    EXPECT_EQ(dialog.m_settingsFile, "");
}

// The fuse run erases the chip, so a program the flash run cannot take stops the update
// after the settings are saved and before anything is erased.
TEST_F(UpdateDeviceTest, ABadProgramImageStopsTheUpdateBeforeTheFuseRun) {
    const struct {
        const char* what;
        QByteArray content;
        QString problem;
    } cases[] = {
        {"a text file", "прошивка котла\r\n", "строка не является записью Intel HEX (строка 1)"},
        {"bad checksum", ":0100000011EF\r\n:00000001FF\r\n",
         "неверная контрольная сумма записи (строка 1)"},
        {"past 128 KiB", ":020000040002F8\r\n:01000000AA55\r\n:00000001FF\r\n",
         "адрес 0x20000 за пределами флеш-памяти контроллера (128 КБ) (строка 2)"},
        {"no end record", ":0100000011EE\r\n",
         "файл обрывается: нет записи конца файла (строка 1)"},
    };
    // A clock that does not advance keeps the stamp at 10:15:30 in every case.
    fakes.clock.step = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Counts taken before the update let each case compare only the lines and runs it added.
        const int lines = Messages().size();
        const qsizetype runs = CommandLines().size();
        // Removing the backup first means no earlier file is put back, so no extra line follows
        // the damage report.
        QFile::remove(settings);
        WriteWholeFile(program, c.content);
        fakes.fileDialog.Choose(settings);

        dialog.UpdateDevice();

        // Only the settings read runs; the damaged program stops the update before the fuse run.
        EXPECT_EQ(CommandLines().mid(runs),
                  QStringList({Exe() + " +mega128 -ab -o6000 -r -p1 -d\"" + settings + '"'}));
        EXPECT_EQ(
            Messages().mid(lines),
            QStringList({"10:15:30 Настройки прибора сохранены в файле \"" + settings + '"',
                         "Файл программы \"" + program + "\" повреждён: " + c.problem + '.'}));
    }
}

TEST_F(UpdateDeviceTest, ABlankBackupIsAskedAboutBeforeTheChipIsErased) {
    const struct {
        const char* what;
        QByteArray saved;
    } blanks[] = {{"every byte FF", ":04000000FFFFFFFF00\r\n:00000001FF\r\n"},
                  {"no data", ":00000001FF\r\n"}};
    // Both a dump of all FF bytes and one with no data count as blank.
    for (const auto& blank : blanks) {
        savedSettings = blank.saved;
        QFile::remove(settings);
        fakes.processLauncher.requests.clear();
        fakes.messageBox.asked.clear();
        fakes.fileDialog.Choose(settings);
        fakes.messageBox.AnswerNo();
        dialog.UpdateDevice();

        // Answering No stops after the read, and the question is owned by the dialog.
        EXPECT_EQ(fakes.processLauncher.requests.size(), 1u) << blank.what;
        ASSERT_EQ(fakes.messageBox.asked.size(), 1u) << blank.what;
        EXPECT_EQ(fakes.messageBox.asked[0].owner, &dialog);
        EXPECT_EQ(fakes.messageBox.asked[0].text,
                  "Память настроек прибора пуста (все байты FF). Если прошлое обновление не "
                  "завершилось, настройки остались только в его файле резервной копии. "
                  "Продолжить обновление?");

        fakes.processLauncher.requests.clear();
        fakes.fileDialog.Choose(settings);
        fakes.messageBox.AnswerYes();
        dialog.UpdateDevice();
        EXPECT_EQ(fakes.processLauncher.requests.size(), 5u) << blank.what;
    }
}

TEST_F(UpdateDeviceTest, ABackupThatCannotBeWrittenBackStopsTheUpdateBeforeTheFuseRun) {
    // A dump that is not Intel HEX is reported in the list and stops the update before the fuse
    // run, without the blank question.
    savedSettings = "programmer says hello\n";
    fakes.fileDialog.Choose(settings);

    dialog.UpdateDevice();

    EXPECT_EQ(fakes.processLauncher.requests.size(), 1u);
    EXPECT_TRUE(fakes.messageBox.asked.empty());
    ASSERT_EQ(Messages().size(), 2);
    EXPECT_EQ(Messages()[1], "Файл настроек \"" + settings +
                                 "\" повреждён: строка не является записью Intel HEX (строка 1).");
}

TEST_F(UpdateDeviceTest, AnEarlierBackupIsReplacedOnlyWhenTheUpdateGoesOnToErase) {
    const QByteArray earlier = ":0400000005060708DE\r\n:00000001FF\r\n";
    // Writes the earlier backup and sets the dump the read leaves. It queues an answer only when a
    // blank question is expected, then updates and returns what is left under the backup name.
    const auto updateOver = [&](const QByteArray& saved, std::optional<bool> answer) {
        WriteWholeFile(settings, earlier);
        savedSettings = saved;
        fakes.fileDialog.Choose(settings);
        if (answer) *answer ? fakes.messageBox.AnswerYes() : fakes.messageBox.AnswerNo();
        dialog.UpdateDevice();
        return ReadWholeFile(settings);
    };
    // Lists files whose names extend the backup's name, which is where a kept earlier backup goes.
    const auto beside = [&] {
        return QDir(scratch.Path()).entryList({"unit 7.eep.*"}, QDir::Files);
    };
    const QByteArray blank = ":00000001FF\r\n";
    const QByteArray damaged = "no image\n";

    // Both updates stop before the erase, so the earlier file is put back under its own name and
    // no copy is left beside it.
    EXPECT_EQ(updateOver(blank, false), earlier) << "a retry answered No";
    EXPECT_EQ(updateOver(damaged, std::nullopt), earlier) << "a dump that cannot be written back";
    EXPECT_TRUE(beside().isEmpty());
    const QByteArray settingsOfADevice = ":0400000001020304F2\r\n:00000001FF\r\n";
    // A sound dump replaces the earlier file outright.
    EXPECT_EQ(updateOver(settingsOfADevice, std::nullopt), settingsOfADevice);
    EXPECT_TRUE(beside().isEmpty()) << "a sound backup replaces the earlier one";

    // A blank controller knowingly updated: the earlier file may be the only copy left.
    EXPECT_EQ(updateOver(blank, true), blank);
    ASSERT_EQ(beside().size(), 1);
    const QString kept = scratch.File(beside()[0]);
    EXPECT_EQ(ReadWholeFile(kept), earlier);
    EXPECT_TRUE(Messages().contains("Прежний файл настроек \"" + settings +
                                    "\" сохранён под именем \"" + kept + "\"."));
}

// The list says the settings were saved under the chosen name; an update that stops before the
// erase and puts the earlier file back under that name says so too.
TEST_F(UpdateDeviceTest, AnEarlierBackupPutBackIsNamedInTheList) {
    const QByteArray earlier = ":0400000005060708DE\r\n:00000001FF\r\n";
    WriteWholeFile(settings, earlier);
    // A damaged program stops the update after the read has written the dump, so the earlier file
    // is put back and the last line says so.
    WriteWholeFile(program, "прошивка котла\r\n");
    fakes.fileDialog.Choose(settings);
    dialog.UpdateDevice();
    EXPECT_EQ(Messages().last(), "Прежний файл настроек \"" + settings + "\" восстановлен.");
    EXPECT_EQ(ReadWholeFile(settings), earlier);

    // A directory left under that name: the earlier file cannot go back, and the list says
    // where it is.
    WriteWholeFile(program, ":00000001FF\r\n");
    fakes.fileDialog.Choose(settings);
    // The hook leaves a directory at the backup's name, so the earlier file cannot go back and is
    // kept beside it instead.
    fakes.processLauncher.onRun = [this](const ProcessRequest&) { QDir().mkpath(settings); };
    dialog.UpdateDevice();
    const QStringList beside = QDir(scratch.Path()).entryList({"unit 7.eep.*"}, QDir::Files);
    ASSERT_EQ(beside.size(), 1);
    const QString kept = scratch.File(beside[0]);
    EXPECT_EQ(ReadWholeFile(kept), earlier);
    EXPECT_EQ(Messages().last(),
              "Прежний файл настроек \"" + settings + "\" сохранён под именем \"" + kept + "\".");

    // The same after a read that failed, which has no line of its own for the earlier file.
    ASSERT_TRUE(QDir().rmdir(settings) && QFile::rename(kept, settings));
    // The read now fails with 40 while the hook still makes the directory; the last line again
    // names where the earlier file was kept.
    fakes.processLauncher.Exit(40);
    fakes.fileDialog.Choose(settings);
    dialog.UpdateDevice();
    const QStringList keptAgain = QDir(scratch.Path()).entryList({"unit 7.eep.*"}, QDir::Files);
    ASSERT_EQ(keptAgain.size(), 1);
    EXPECT_EQ(Messages().last(), "Прежний файл настроек \"" + settings +
                                     "\" сохранён под именем \"" + scratch.File(keptAgain[0]) +
                                     "\".");
}
