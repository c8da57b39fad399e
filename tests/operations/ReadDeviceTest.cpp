/*
 * Checks the two device reads, settings and program, as the main dialog runs them in enhanced
 * mode. Each test looks at the save dialog asked, the exact command line, the lines logged and how
 * the file fields and buttons change. A read that fails or cannot start logs an error line and
 * leaves the fields with their earlier names; one that cannot start also shows a box. A cancelled
 * read runs nothing.
 */
#include <QFile>
#include <functional>

#include "OperationsFixture.h"
#include "res/ResourceIds.h"

namespace {

class ReadDeviceTest : public OperationsTest {
protected:
    // Every test here starts in enhanced mode, so each expected command line carries the -!
    // switch.
    ReadDeviceTest() { dialog.ExecuteWindowMenuCommand(IDM_ENHANCED_MODE); }
    // Builds the quoted executable path that begins every expected command line.
    QString Exe() const { return '"' + dialog.Programmer().Directory() + "/avreal32.exe\""; }
};

// What the programmer leaves in the program file when it reads a furnace's flash.
const QByteArray kFurnaceHex =
    ":100100000203150208030101010100000000000000\r\n"
    ":00000001FF\r\n";

}  // namespace

TEST_F(ReadDeviceTest, ReadingSettingsAppendsOneUnstampedLine) {
    // A Cyrillic name with a space checks that the path is quoted whole on the command line.
    fakes.fileDialog.Choose("/data/копия настроек.eep");

    Click(IDC_READ_SETTINGS);

    EXPECT_EQ(
        CommandLines(),
        QStringList({Exe() + " +mega128 -ab -o6000 -! -r -p1 -d\"/data/копия настроек.eep\""}));
    // Unlike the update's lines, a settings read logs its line without a time stamp.
    EXPECT_EQ(Messages(), QStringList({"Настройки прибора считаны успешно."}));
    EXPECT_EQ(dialog.ControlText(IDC_SETTINGS_FILE), "/data/копия настроек.eep");
    // The read puts the file in the field but, unlike browsing or typing, leaves its Clear button
    // disabled.
    EXPECT_FALSE(dialog.IsControlEnabled(IDC_CLEAR_SETTINGS));
}

// The field names the file a later auto-programming run writes: it changes only to a file that
// the programmer did fill, whether the read failed or never started.
TEST_F(ReadDeviceTest, AFailedReadLeavesTheFileFieldsAsTheyWere) {
    dialog.m_programFile = "/data/котёл.hex";
    dialog.m_settingsFile = "/data/котёл.eep";
    dialog.UpdateData(false);
    // Each failure kind is queued twice, once per read. The settings choice is queued before the
    // program choice because the reads run in that order.
    const std::function<void()> failures[] = {[&] { fakes.processLauncher.Exit(30); },
                                              [&] { fakes.processLauncher.FailToStart(); }};
    for (const auto& fail : failures) {
        fail();
        fail();
        fakes.fileDialog.Choose("/data/unit.eep");
        fakes.fileDialog.Choose("/data/unit.hex");

        dialog.ReadDeviceSettings();
        dialog.ReadDeviceProgram();

        EXPECT_EQ(dialog.m_settingsFile, "/data/котёл.eep");
        EXPECT_EQ(dialog.ControlText(IDC_SETTINGS_FILE), "/data/котёл.eep");
        EXPECT_EQ(dialog.m_programFile, "/data/котёл.hex");
        EXPECT_EQ(dialog.ControlText(IDC_PROGRAM_FILE), "/data/котёл.hex");
    }
    // Exit code 30 gives the unrecognised-microprocessor line and a start failure gives the
    // could-not-start line, once per read.
    EXPECT_EQ(Messages(), QStringList({"ОШИБКА: Микропроцессор контроллера не опознан.",
                                       "ОШИБКА: Микропроцессор контроллера не опознан.",
                                       "ОШИБКА: не удалось запустить программатор.",
                                       "ОШИБКА: не удалось запустить программатор."}))
        << "a failed program read describes no file";
}

TEST_F(ReadDeviceTest, ReadersThatCannotStartTheProgrammerSayWhy) {
    fakes.processLauncher.FailToStart();
    fakes.processLauncher.FailToStart();
    fakes.fileDialog.Choose("/data/unit.eep");
    fakes.fileDialog.Choose(scratch.File("read.hex"));

    dialog.ReadDeviceSettings();
    dialog.ReadDeviceProgram();

    // Both readers show a start failure in a box as well as in the list, as the LineAndBox policy
    // does.
    EXPECT_EQ(BoxTexts(), QStringList({"cannot find file", "cannot find file"}));
    EXPECT_EQ(Messages(), QStringList({"ОШИБКА: не удалось запустить программатор.",
                                       "ОШИБКА: не удалось запустить программатор."}));
    EXPECT_FALSE(dialog.IsControlEnabled(IDC_UPDATE_DEVICE));
}

TEST_F(ReadDeviceTest, ReadingTheProgramDescribesTheFileAndEnablesUpdate) {
    const QString target = scratch.File("read.hex");
    // The hook writes the furnace image to the target on any run, so the read leaves a file that
    // can be described.
    fakes.processLauncher.onRun = [&](const ProcessRequest&) {
        WriteWholeFile(target, kFurnaceHex);
    };
    fakes.fileDialog.Choose(target);

    Click(IDC_READ_PROGRAM);

    const FileDialogRequest& asked = fakes.fileDialog.asked.at(0);
    EXPECT_EQ(asked.kind, FileDialogKind::SaveAs);
    EXPECT_EQ(asked.defaultExtension, "*.hex");
    EXPECT_EQ(asked.filter, "Файлы программ (*.hex)|*.hex|");
    EXPECT_EQ(CommandLines(),
              QStringList({Exe() + " +mega128 -ab -o6000 -r -! -p1 -c\"" + target + '"'}));
    EXPECT_EQ(Messages(),
              QStringList({" ", "Программа: " + target, "Версия 02.03 от 15.02.08", "Объект: печь",
                           "Количество горелок: 1", "Тип розжига: автоматический"}));
    EXPECT_EQ(dialog.m_programFile, target);
    EXPECT_TRUE(dialog.IsControlEnabled(IDC_UPDATE_DEVICE));
    // A program read enables Update but not Clear, as typing does.
    EXPECT_FALSE(dialog.IsControlEnabled(IDC_CLEAR_PROGRAM));
}

TEST_F(ReadDeviceTest, CancelledReadsChangeNothing) {
    fakes.fileDialog.Cancel();
    fakes.fileDialog.Cancel();
    dialog.ReadDeviceSettings();
    dialog.ReadDeviceProgram();
    EXPECT_TRUE(fakes.processLauncher.requests.empty());
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_FALSE(dialog.IsControlEnabled(IDC_UPDATE_DEVICE));
    // The output file exists in the working directory even though no run started.
    EXPECT_TRUE(QFile::exists("xxstdout.txt"));
}
