/*
 * Drives MainDialog with the fakes bundle, whose message box, process launcher, file dialog, help
 * viewer and OS-version parts record what the dialog asks for and return what the tests set. Tests
 * either build the dialog with Create and inspect controls by resource ID, or run it with DoModal.
 * Modal runs act from a zero-delay timer, which fires only once the modal loop is running, and
 * leave through ID_APP_EXIT, which ends the run as IDCANCEL. A parameterised suite traces how the
 * reported platform picks the programmer executable.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include "FakeServices.h"
#include "ScratchDir.h"
#include "res/ResourceIds.h"
#include "shell/MainDialog.h"

namespace {

class MainDialogTest : public ::testing::Test {
protected:
    ScratchDir scratch;
    FakeServices fakes;
    // Members initialise in declaration order, so Bundle is called after fakes exists.
    Services services = fakes.Bundle();
};

// Separators become "-" so a menu's layout compares as one list.
QStringList WindowMenuTexts(const MainDialog& dialog) {
    QStringList texts;
    for (QAction* action : dialog.WindowMenu()->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

}  // namespace

TEST_F(MainDialogTest, StartsWithOnlyTheFileFieldTheListAndHelpEnabled) {
    MainDialog dialog(services);
    dialog.Create();

    for (int id : {IDC_PROGRAM_FILE, IDC_BROWSE_PROGRAM, IDC_MESSAGES, IDC_HELP_BUTTON})
        EXPECT_TRUE(dialog.IsControlEnabled(id)) << id;
    for (int id : {IDC_READ_SETTINGS, IDC_READ_PROGRAM, IDC_UPDATE_DEVICE, IDC_AUTOPROGRAM,
                   IDC_SETTINGS_FILE, IDC_BROWSE_SETTINGS, IDC_CLEAR_PROGRAM, IDC_CLEAR_SETTINGS,
                   IDC_SETTINGS_FILE_LABEL, IDC_PROGRAMMER_SETTINGS})
        EXPECT_FALSE(dialog.IsControlEnabled(id)) << id;
    // The programmer-settings control is both disabled and hidden.
    EXPECT_FALSE(dialog.IsControlVisible(IDC_PROGRAMMER_SETTINGS));
    // No avreal.conf in the working directory: the stand-in programmer.
    EXPECT_EQ(dialog.windowTitle(), "qor avr programmer — Имитатор прибора (без оборудования)");
    EXPECT_EQ(dialog.ControlText(IDC_UPDATE_DEVICE), "Обновить программу\n           прибора");
    EXPECT_EQ(dialog.ControlText(IDC_READ_SETTINGS), "Считать настройки\n        с прибора ");
    EXPECT_EQ(dialog.Programmer().Enhanced(), false);
    EXPECT_EQ(dialog.Programmer().ConsoleShown(), true);
    EXPECT_EQ(dialog.Programmer().Directory(), QDir::currentPath());
    EXPECT_EQ(dialog.Programmer().Executable(), "avreal32.exe");
    // Only the window menu's last four entries are checked.
    EXPECT_EQ(WindowMenuTexts(dialog).mid(WindowMenuTexts(dialog).size() - 4),
              QStringList({"-", "&About qor...", "-", "&Enhanced mode"}));
}

TEST_F(MainDialogTest, MenuBarCarriesItsCommandsWithOnlyProgrammerSettingsGrayed) {
    MainDialog dialog(services);
    dialog.Create();
    QStringList items;
    for (QAction* popup : dialog.MenuBar()->actions()) {
        items << popup->text();
        for (QAction* item : popup->menu()->actions()) {
            if (item->isSeparator()) {
                items << "-";
                continue;
            }
            // Each item shows its command ID from the action's data, its text, and " (grayed)"
            // when disabled, so one list fixes order, IDs and enabled state together.
            items << QStringLiteral("%1 %2%3")
                         .arg(item->data().toInt())
                         .arg(item->text(), item->isEnabled() ? "" : " (grayed)");
        }
    }
    // Only "Настройки программатора" is grayed.
    EXPECT_EQ(items, QStringList({"Файл", "32773 Настройки", "32776 Настройки обновления",
                                  "32775 Настройки автопрограммирования",
                                  "32779 Журнал операций", "-", "57665 Выход",
                                  "Операции", "32772 Программирование fuse-битов",
                                  "32778 Программатор…",
                                  "1009 Настройки программатора (grayed)", "-",
                                  "32777 Стирание микросхемы", "Помощь", "1003 Порядок работы",
                                  "57670 О программе"}));
}

TEST_F(MainDialogTest, TabOrderFollowsTheTemplateAndSkipsDisabledControls) {
    MainDialog dialog(services);
    dialog.Create();
    dialog.show();
    QApplication::setActiveWindow(&dialog);

    // First tab stop gets the focus; disabled and hidden controls are passed over.
    EXPECT_EQ(QApplication::focusWidget(), dialog.Control(IDC_PROGRAM_FILE));
    // Tab wraps from the help button back to the file field, skipping every disabled or hidden
    // control.
    const std::vector<int> expected{IDC_BROWSE_PROGRAM, IDC_MESSAGES, IDC_HELP_BUTTON,
                                    IDC_PROGRAM_FILE};
    for (int id : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), dialog.Control(id)) << id;
    }
}

TEST_F(MainDialogTest, EnhancedModeTogglesTheAdvancedControls) {
    MainDialog dialog(services);
    dialog.Create();
    const int advanced[] = {IDC_READ_SETTINGS,       IDC_READ_PROGRAM,  IDC_AUTOPROGRAM,
                            IDC_SETTINGS_FILE_LABEL, IDC_SETTINGS_FILE, IDC_BROWSE_SETTINGS};

    // The same command switches enhanced mode on and, below, off again.
    dialog.ExecuteWindowMenuCommand(IDM_ENHANCED_MODE);
    EXPECT_EQ(dialog.Programmer().Enhanced(), true);
    for (int id : advanced) EXPECT_TRUE(dialog.IsControlEnabled(id)) << id;
    // These three stay disabled even in enhanced mode.
    for (int id : {IDC_UPDATE_DEVICE, IDC_CLEAR_PROGRAM, IDC_CLEAR_SETTINGS})
        EXPECT_FALSE(dialog.IsControlEnabled(id)) << id;

    dialog.ExecuteWindowMenuCommand(IDM_ENHANCED_MODE);
    EXPECT_EQ(dialog.Programmer().Enhanced(), false);
    for (int id : advanced) EXPECT_FALSE(dialog.IsControlEnabled(id)) << id;

    // The toggle leaves no check mark on any window-menu action.
    for (QAction* action : dialog.WindowMenu()->actions()) EXPECT_FALSE(action->isChecked());
}

TEST_F(MainDialogTest, ChipEraseOnlyTellsTheModeAndDoesNothingElse) {
    MainDialog dialog(services);
    dialog.Create();

    // The first call is in normal mode and the second in enhanced mode. Each only shows its box,
    // captioned with the application name.
    dialog.ExecuteCommand(ID_CHIP_ERASE);
    dialog.ExecuteWindowMenuCommand(IDM_ENHANCED_MODE);
    dialog.ExecuteCommand(ID_CHIP_ERASE);

    ASSERT_EQ(fakes.messageBox.shown.size(), 2u);
    EXPECT_EQ(fakes.messageBox.shown[0].text, "!!");
    EXPECT_EQ(fakes.messageBox.shown[1].text, "!");
    EXPECT_EQ(fakes.messageBox.shown[0].caption, QCoreApplication::applicationName());
    EXPECT_TRUE(fakes.processLauncher.requests.empty());
    EXPECT_EQ(dialog.m_messageList.GetCount(), 0);
}

TEST_F(MainDialogTest, StartupLogGetsThreeLinesPerStartAppended) {
    const QByteArray startLines =
        "QOR AVR Programmer started.\r\nDialog init started.\r\nDialog init ok.\r\n";
    {
        // Each Create appends three CRLF-ended lines to qor.log. The block destroys both dialogs
        // before the file is read.
        MainDialog first(services);
        first.Create();
        MainDialog second(services);
        second.Create();
    }
    EXPECT_EQ(ReadWholeFile("qor.log"), startLines + startLines);

    // Existing content is kept, and the next start's lines go after it.
    WriteWholeFile("qor.log", "earlier content\r\n");
    MainDialog third(services);
    third.Create();
    EXPECT_EQ(ReadWholeFile("qor.log"), "earlier content\r\n" + startLines);
}

TEST_F(MainDialogTest, StartsWhenTheLogCannotBeWritten) {
    // With a directory at the log's path the log cannot be written, yet the dialog starts normally
    // and shows no box.
    QDir().mkdir("qor.log");  // a directory where the log file should be
    MainDialog dialog(services);
    dialog.Create();
    EXPECT_TRUE(dialog.IsControlEnabled(IDC_PROGRAM_FILE));
    EXPECT_TRUE(fakes.messageBox.shown.empty());
    EXPECT_EQ(dialog.Programmer().Executable(), "avreal32.exe");
}

struct OsCase {
    // An empty optional means the OS-version query failed.
    std::optional<unsigned> platform;
    const char* exe;
    bool boxShown;
};

// gtest calls this to print the parameter in test names and failure messages.
void PrintTo(const OsCase& os, std::ostream* out) {
    *out << (os.platform ? std::to_string(*os.platform) : std::string("failed-call"));
}

class OperatingSystemTest : public MainDialogTest, public ::testing::WithParamInterface<OsCase> {};

TEST_P(OperatingSystemTest, ChoosesTheProgrammerByPlatform) {
    fakes.osVersion.platform = GetParam().platform;
    MainDialog dialog(services);
    dialog.Create();
    EXPECT_EQ(dialog.Programmer().Executable(), GetParam().exe);
    ASSERT_EQ(fakes.messageBox.shown.size(), GetParam().boxShown ? 1u : 0u);
    if (GetParam().boxShown) {
        EXPECT_EQ(fakes.messageBox.shown[0].text, "Failed to get correct Operating System.");
    }
}

// Traced by the cases: a failed query and platform 2 give avreal32.exe silently, 0 and 1 give
// avreal.exe, and 3 gives avreal32.exe after the error box.
INSTANTIATE_TEST_SUITE_P(Platforms, OperatingSystemTest,
                         ::testing::Values(OsCase{std::nullopt, "avreal32.exe", false},
                                           OsCase{0u, "avreal.exe", false},
                                           OsCase{1u, "avreal.exe", false},
                                           OsCase{2u, "avreal32.exe", false},
                                           OsCase{3u, "avreal32.exe", true}));

// Runs the dialog modally and presses `key` in the control `focusId` once it is up.
int RunAndPress(MainDialog& dialog, int focusId, Qt::Key key) {
    QTimer::singleShot(0, &dialog, [&dialog, focusId, key] {
        QWidget* target = dialog.Control(focusId);
        target->setFocus();
        QTest::keyClick(target, key);
    });
    return dialog.DoModal();
}

// Closing would lose the message list: Enter and Esc leave the window open wherever the focus
// is; the exit command still ends the run.
TEST_F(MainDialogTest, EnterAndEscLeaveTheWindowOpen) {
    MainDialog dialog(services);
    dialog.Create();
    dialog.ExecuteWindowMenuCommand(IDM_ENHANCED_MODE);
    dialog.SetControlText(IDC_PROGRAM_FILE, "typed.hex");
    bool stillOpen = true;
    // The timer fires inside DoModal's loop. Each key goes to the focused control and then to the
    // dialog itself, and visibility is sampled after every press.
    QTimer::singleShot(0, &dialog, [&] {
        for (int id : {IDC_PROGRAM_FILE, IDC_SETTINGS_FILE, IDC_MESSAGES}) {
            dialog.Control(id)->setFocus();
            for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
                QTest::keyClick(dialog.Control(id), key);
                QTest::keyClick(&dialog, key);
                stillOpen = stillOpen && dialog.isVisible();
            }
        }
        // Only this command ends the run; otherwise DoModal would not return.
        dialog.ExecuteCommand(ID_APP_EXIT);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(stillOpen);
    // The typed file name reaches m_programFile even though the run ended as cancel.
    EXPECT_EQ(dialog.m_programFile, "typed.hex");
}

// Shift+F10 and the Menu key open the window menu wherever the focus is, a button included.
TEST_F(MainDialogTest, TheWindowMenuOpensFromTheKeyboardAnywhere) {
    MainDialog dialog(services);
    dialog.Create();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    for (int id : {IDC_PROGRAM_FILE, IDC_BROWSE_PROGRAM, IDC_HELP_BUTTON, IDC_MESSAGES}) {
        for (const auto& [key, modifiers] :
             {std::pair{Qt::Key_F10, Qt::ShiftModifier}, std::pair{Qt::Key_Menu, Qt::NoModifier}}) {
            dialog.Control(id)->setFocus();
            // Both Shift+F10 and the Menu key must show the window menu, which is hidden again
            // before the next try.
            QTest::keyClick(dialog.Control(id), key, modifiers);
            EXPECT_TRUE(dialog.WindowMenu()->isVisible()) << id << " " << key;
            dialog.WindowMenu()->hide();
        }
        // The Menu key also arrives at the focused control as a context-menu event.
        const QWidget* control = dialog.Control(id);
        // A keyboard-reason context-menu event sent straight to the control must also make the
        // window menu the active popup.
        QContextMenuEvent fromKey(QContextMenuEvent::Keyboard, QPoint(2, 2),
                                  control->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(dialog.Control(id), &fromKey);
        EXPECT_TRUE(dialog.WindowMenu()->isVisible()) << id;
        EXPECT_EQ(QApplication::activePopupWidget(), dialog.WindowMenu()) << id;
        dialog.WindowMenu()->hide();
    }
    // The keyboard reaches enhanced mode through it.
    dialog.Control(IDC_HELP_BUTTON)->setFocus();
    QTest::keyClick(dialog.Control(IDC_HELP_BUTTON), Qt::Key_F10, Qt::ShiftModifier);
    // Up in the freshly opened menu selects its last item, "&Enhanced mode" per the first test,
    // and Return triggers it.
    QTest::keyClick(dialog.WindowMenu(), Qt::Key_Up);
    QTest::keyClick(dialog.WindowMenu(), Qt::Key_Return);
    EXPECT_TRUE(dialog.Programmer().Enhanced());
    EXPECT_TRUE(dialog.IsControlEnabled(IDC_AUTOPROGRAM));
}

// The free area, where a right click opens the window menu, names the keys in its tooltip.
TEST_F(MainDialogTest, TheFreeAreaHintsAtTheWindowMenuKeys) {
    MainDialog dialog(services);
    dialog.Create();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QWidget* client = dialog.ClientArea();
    // This point is four pixels in from the client area's bottom-right corner, where the tooltip
    // is expected.
    const QPoint free(client->width() - 4, client->height() - 4);
    QHelpEvent onFree(QEvent::ToolTip, free, client->mapToGlobal(free));
    // Sending the tooltip event directly avoids waiting for the hover delay.
    QApplication::sendEvent(client, &onFree);
    EXPECT_TRUE(QToolTip::text().contains("Shift+F10")) << QToolTip::text().toStdString();
    EXPECT_TRUE(QToolTip::text().contains("Menu"));
}

TEST_F(MainDialogTest, HelpOpensTheTopicInTheStartDirectoryOrSaysWhyNot) {
    MainDialog dialog(services);
    dialog.Create();
    const QString startDir = QDir::currentPath();
    // The working directory moves before help is asked for, so the topic path must come from the
    // directory current when the dialog was created.
    QDir::setCurrent(QDir::tempPath());  // a file dialog may move the current directory

    // Each press opens the topic anew; nothing is kept of the viewer started before.
    dialog.ExecuteCommand(IDC_HELP_BUTTON);
    // The command and a real click each open the viewer once.
    QTest::mouseClick(dialog.Control(IDC_HELP_BUTTON), Qt::LeftButton);
    // The topic joins the start directory, the help file and the page with "::".
    const QString topic = startDir + "/qor.chm::qoravrprog.html";
    EXPECT_EQ(fakes.helpViewer.shown, QStringList({topic, topic}));
    EXPECT_TRUE(fakes.messageBox.shown.empty());

    // With the viewer unavailable, a box mentioning help appears instead.
    fakes.helpViewer.available = false;
    dialog.ExecuteCommand(IDC_HELP_BUTTON);
    ASSERT_EQ(fakes.messageBox.shown.size(), 1u);
    EXPECT_TRUE(fakes.messageBox.shown[0].text.contains("Справка"));
    QDir::setCurrent(startDir);
}

TEST_F(MainDialogTest, ExitCommandEndsTheRunAsCancel) {
    MainDialog dialog(services);
    // DoModal is called without a prior Create, and the timer sends the exit command once the
    // modal loop runs.
    QTimer::singleShot(0, &dialog, [&dialog] { dialog.ExecuteCommand(ID_APP_EXIT); });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST_F(MainDialogTest, EnterOnAFocusedButtonClicksItAndTheRunGoesOn) {
    MainDialog dialog(services);
    // The file dialog is set to cancel, so the browse press asks once and changes nothing.
    fakes.fileDialog.Cancel();
    QTimer::singleShot(0, &dialog, [&] {
        QWidget* browse = dialog.Control(IDC_BROWSE_PROGRAM);
        browse->setFocus();
        // Return on the focused browse button clicks it instead of closing the dialog.
        QTest::keyClick(browse, Qt::Key_Return);
        EXPECT_EQ(fakes.fileDialog.asked.size(), 1u);
        EXPECT_TRUE(dialog.isVisible());
        dialog.ExecuteCommand(ID_APP_EXIT);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

// The fuse dialog runs modally over the main window, and its reports stay in its own boxes.
TEST_F(MainDialogTest, FuseProgrammingOpensTheFuseDialogWhoseReportsStayOutOfTheMessageList) {
    MainDialog dialog(services);
    dialog.Create();
    // With the main window set, the fuse dialog takes the main dialog as its parent, checked as
    // owner below. The setting is cleared afterwards so it does not outlive this dialog.
    Dialog::SetMainWindow(&dialog);
    // Launched processes report exit code 40, which here ends in the connection-error box checked
    // below.
    fakes.processLauncher.Exit(40);
    const QWidget* fuses = nullptr;
    QString title;
    const QWidget* owner = nullptr;
    QTimer::singleShot(0, &dialog, [&] {
        // ExecuteCommand blocks in the fuse dialog's modal loop, so the timer finds that dialog as
        // the active modal widget. Finding none, or the main dialog, means the fuse dialog never
        // opened.
        auto* modal = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!modal || modal == &dialog) {
            ADD_FAILURE() << "no fuse dialog is open";
            return;
        }
        fuses = modal;
        title = modal->windowTitle();
        owner = modal->parentWidget();
        // Reading fuses launches one process, and Cancel then closes the fuse dialog so
        // ExecuteCommand returns.
        modal->ControlAs<QPushButton>(IDC_READ_FUSES)->click();
        modal->ControlAs<QPushButton>(IDCANCEL)->click();
    });
    dialog.ExecuteCommand(ID_FUSE_PROGRAMMING);
    Dialog::SetMainWindow(nullptr);

    EXPECT_EQ(title, "Контроль fuse-битов");
    EXPECT_EQ(owner, &dialog);
    ASSERT_EQ(fakes.processLauncher.requests.size(), 1u);
    // Only the start of the command line is checked: avreal32.exe run through command.com, with
    // +mega128 first.
    EXPECT_TRUE(fakes.processLauncher.requests[0].commandLine.startsWith(
        "command.com /c avreal32.exe +mega128"));
    ASSERT_EQ(fakes.messageBox.shown.size(), 1u);
    // The error box belongs to the fuse dialog, and nothing reaches the main dialog's message
    // list.
    EXPECT_EQ(fakes.messageBox.shown[0].owner, fuses);
    EXPECT_EQ(fakes.messageBox.shown[0].text,
              "ОШИБКА: Невозможно подключиться к программатору/контроллеру.");
    EXPECT_EQ(dialog.m_messageList.GetCount(), 0);
}
