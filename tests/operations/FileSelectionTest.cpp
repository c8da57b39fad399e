/*
 * Checks how the main dialog's program and settings fields react to browsing, typing, clearing and
 * cancelling. Each test looks at what the file dialog is asked, which Update and Clear buttons get
 * enabled, and which description lines reach the message list. A program file that parses is
 * described by a one-space line, its path and the fields of its descriptor record. One that does
 * not parse is reported in a box, but the choice is kept. Typed paths are described only on Enter
 * or on leaving the field.
 */
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include "OperationsFixture.h"
#include "res/ResourceIds.h"

namespace {

// A program file whose descriptor record describes a steam boiler.
const QByteArray kSteamBoilerHex =
    ":100000000C9446000C9446000C9446000C94460070\r\n"
    ":100100000105150306020202020200000000000000\r\n"
    ":00000001FF\r\n";

class FileSelectionTest : public OperationsTest {};

}  // namespace

TEST_F(FileSelectionTest, BrowsingAProgramFileDescribesItAndEnablesUpdateAndClear) {
    // The fixture works in a scratch working directory, so the relative name and scratch.File name
    // the same file.
    WriteWholeFile("unit.hex", kSteamBoilerHex);
    // The current name is what the open dialog is offered as its initial name.
    dialog.m_programFile = "old.hex";
    fakes.fileDialog.Choose(scratch.File("unit.hex"));

    dialog.BrowseProgramFile();

    ASSERT_EQ(fakes.fileDialog.asked.size(), 1u);
    const FileDialogRequest& asked = fakes.fileDialog.asked[0];
    EXPECT_EQ(asked.kind, FileDialogKind::Open);
    EXPECT_EQ(asked.defaultExtension, "*.hex");
    EXPECT_EQ(asked.initialName, "old.hex");
    EXPECT_EQ(asked.flags, 0x801806u);
    EXPECT_EQ(asked.filter, "Файлы программ (*.hex)|*.hex|");

    EXPECT_EQ(dialog.m_programFile, scratch.File("unit.hex"));
    EXPECT_EQ(dialog.ControlText(IDC_PROGRAM_FILE), scratch.File("unit.hex"));
    EXPECT_TRUE(dialog.IsControlEnabled(IDC_UPDATE_DEVICE));
    EXPECT_TRUE(dialog.IsControlEnabled(IDC_CLEAR_PROGRAM));
    // The description starts with a line holding one space, then the path, then the fields read
    // from the descriptor record.
    EXPECT_EQ(Messages(),
              QStringList({" ", "Программа: " + scratch.File("unit.hex"),
                           "Версия 01.05 от 15.03.06", "Объект: паровой котел",
                           "Количество горелок: 2", "Тип розжига: ручной/полуавтоматический",
                           "Два исполнительных механизма по газу.",
                           "Тип уровнемерной колонки: электродная"}));
    auto* list = dialog.ControlAs<QListWidget>(IDC_MESSAGES);
    // Describing a file selects the last line, so the list shows the newest entry.
    EXPECT_EQ(list->currentRow(), list->count() - 1);
}

TEST_F(FileSelectionTest, AMalformedProgramFileReportsAndKeepsTheChoice) {
    WriteWholeFile("bare.hex", ":00000001FF\r\n");  // no descriptor record
    fakes.fileDialog.Choose(scratch.File("bare.hex"));

    Click(IDC_BROWSE_PROGRAM);

    // A file without a descriptor record adds nothing to the list, so no row is current. The name
    // is still kept and both buttons are enabled.
    EXPECT_TRUE(Messages().isEmpty());
    ASSERT_EQ(fakes.messageBox.shown.size(), 1u);
    EXPECT_TRUE(fakes.messageBox.shown[0].text.contains("bare.hex"));
    EXPECT_EQ(dialog.m_programFile, scratch.File("bare.hex"));
    EXPECT_TRUE(dialog.IsControlEnabled(IDC_UPDATE_DEVICE));
    EXPECT_TRUE(dialog.IsControlEnabled(IDC_CLEAR_PROGRAM));
    EXPECT_EQ(dialog.ControlAs<QListWidget>(IDC_MESSAGES)->currentRow(), -1);
}

TEST_F(FileSelectionTest, CancelledBrowsesChangeNothing) {
    dialog.m_programFile = "keep.hex";
    dialog.m_settingsFile = "keep.eep";
    dialog.UpdateData(false);
    // One cancel is queued for each of the two browses.
    fakes.fileDialog.Cancel();
    fakes.fileDialog.Cancel();

    dialog.BrowseProgramFile();
    dialog.BrowseSettingsFile();

    EXPECT_EQ(dialog.m_programFile, "keep.hex");
    EXPECT_EQ(dialog.m_settingsFile, "keep.eep");
    // Filling the fields through the members and UpdateData(false) enables none of the buttons,
    // and neither does a cancelled browse.
    EXPECT_FALSE(dialog.IsControlEnabled(IDC_UPDATE_DEVICE));
    EXPECT_FALSE(dialog.IsControlEnabled(IDC_CLEAR_PROGRAM));
    EXPECT_FALSE(dialog.IsControlEnabled(IDC_CLEAR_SETTINGS));
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(FileSelectionTest, TypingAProgramNameTogglesUpdateButNeverClear) {
    dialog.SetControlText(IDC_PROGRAM_FILE, "typed.hex");
    EXPECT_EQ(dialog.m_programFile, "typed.hex");
    EXPECT_TRUE(dialog.IsControlEnabled(IDC_UPDATE_DEVICE));
    // Typing enables Update only; Clear is enabled by browsing, as the first test shows.
    EXPECT_FALSE(dialog.IsControlEnabled(IDC_CLEAR_PROGRAM));

    dialog.SetControlText(IDC_PROGRAM_FILE, "");
    EXPECT_FALSE(dialog.IsControlEnabled(IDC_UPDATE_DEVICE));
}

// Enter in the field and leaving it both describe a typed path, once per typing; a path the
// program put there (browsing) is not described again.
TEST_F(FileSelectionTest, ATypedProgramPathIsDescribedOnEnterOrOnLeavingTheField) {
    // Enter and focus changes need a real, active window, so the dialog is shown and waited on.
    WriteWholeFile("unit.hex", kSteamBoilerHex);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    auto* field = dialog.ControlAs<QLineEdit>(IDC_PROGRAM_FILE);
    field->setFocus();
    QTest::keyClicks(field, scratch.File("unit.hex"));
    QTest::keyClick(field, Qt::Key_Return);
    // Return in the field describes the path and leaves the dialog open.
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(Messages().size(), 8);
    EXPECT_EQ(Messages()[1], "Программа: " + scratch.File("unit.hex"));
    auto* list = dialog.ControlAs<QListWidget>(IDC_MESSAGES);
    EXPECT_EQ(list->currentRow(), list->count() - 1);

    // A second Return and then leaving the field add nothing, because the path was already
    // described since the last keystroke.
    QTest::keyClick(field, Qt::Key_Return);  // nothing typed since
    dialog.Control(IDC_BROWSE_PROGRAM)->setFocus();
    EXPECT_EQ(Messages().size(), 8);

    field->setFocus();
    // Appending x makes the path unit.hexx, which names no file, so leaving the field shows one
    // box naming it.
    QTest::keyClicks(field, "x");  // now names no file
    dialog.Control(IDC_BROWSE_PROGRAM)->setFocus();
    ASSERT_EQ(BoxTexts().size(), 1);
    EXPECT_TRUE(BoxTexts()[0].contains("unit.hexx"));

    fakes.fileDialog.Choose(scratch.File("unit.hex"));
    Click(IDC_BROWSE_PROGRAM);
    field->setFocus();
    dialog.Control(IDC_BROWSE_PROGRAM)->setFocus();
    // The browse adds another eight lines. Focus going in and out afterwards adds none, since the
    // text was set by the program.
    EXPECT_EQ(Messages().size(), 16) << "described by the browse only";
}

TEST_F(FileSelectionTest, SettingsFieldTypingBrowsingAndClearing) {
    // This menu command toggles enhanced mode: here it turns it on, and its second use below
    // disables the settings field.
    dialog.ExecuteWindowMenuCommand(IDM_ENHANCED_MODE);
    dialog.SetControlText(IDC_SETTINGS_FILE, "typed.eep");
    EXPECT_EQ(dialog.m_settingsFile, "typed.eep");
    // Unlike the program field, typing a settings name enables its Clear button.
    EXPECT_TRUE(dialog.IsControlEnabled(IDC_CLEAR_SETTINGS));
    dialog.SetControlText(IDC_SETTINGS_FILE, "");
    EXPECT_FALSE(dialog.IsControlEnabled(IDC_CLEAR_SETTINGS));

    fakes.fileDialog.Choose("/data/unit.eep");
    dialog.BrowseSettingsFile();
    EXPECT_EQ(fakes.fileDialog.asked.back().filter, "Файлы настроек (*.eep)|*.eep|");
    EXPECT_EQ(fakes.fileDialog.asked.back().defaultExtension, "*.eep");
    EXPECT_EQ(dialog.ControlText(IDC_SETTINGS_FILE), "/data/unit.eep");
    EXPECT_TRUE(dialog.IsControlEnabled(IDC_CLEAR_SETTINGS));

    // Leaving enhanced mode disables the field but not its clear button.
    dialog.ExecuteWindowMenuCommand(IDM_ENHANCED_MODE);
    EXPECT_FALSE(dialog.IsControlEnabled(IDC_SETTINGS_FILE));
    EXPECT_TRUE(dialog.IsControlEnabled(IDC_CLEAR_SETTINGS));
    dialog.ClearSettingsFile();
    EXPECT_EQ(dialog.m_settingsFile, "");
    EXPECT_EQ(dialog.ControlText(IDC_SETTINGS_FILE), "");
    EXPECT_FALSE(dialog.IsControlEnabled(IDC_CLEAR_SETTINGS));
}

TEST_F(FileSelectionTest, ClearingTheProgramFieldDisablesUpdateAndClear) {
    WriteWholeFile("unit.hex", kSteamBoilerHex);
    fakes.fileDialog.Choose(scratch.File("unit.hex"));
    dialog.BrowseProgramFile();

    dialog.ClearProgramFile();

    EXPECT_EQ(dialog.m_programFile, "");
    EXPECT_EQ(dialog.ControlText(IDC_PROGRAM_FILE), "");
    EXPECT_FALSE(dialog.IsControlEnabled(IDC_UPDATE_DEVICE));
    EXPECT_FALSE(dialog.IsControlEnabled(IDC_CLEAR_PROGRAM));
}
