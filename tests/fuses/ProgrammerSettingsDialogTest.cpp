/*
 * Drives the programmer settings dialog through MainDialog's ID_SETTINGS command against fake
 * services. The tests check what the dialog shows when it opens, what OK, Enter, Cancel and Escape
 * leave in the fake profile and in MainDialog::m_initFuses, and how a failed profile write is
 * reported. Open schedules a callback that records the modal dialog's state once its event loop
 * runs, then hands the dialog to the test's action, which has to close it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "FakeServices.h"
#include "ScratchDir.h"
#include "fuses/ProgrammerSettingsDialog.h"
#include "res/ResourceIds.h"
#include "shell/MainDialog.h"

namespace {

using Profile = QMap<QPair<QString, QString>, QString>;

// What the dialog showed when it opened.
struct Opened {
    bool seen = false;
    QString caption;
    bool checked = false;
    // Defaults differ from what the tests expect (a disabled list, index -1), so a dialog that was
    // never inspected cannot pass those checks by accident.
    bool listEnabled = true;
    QStringList ports;
    int selectedPort = 0;
};

class ProgrammerSettingsDialogTest : public ::testing::Test {
protected:
    // Opens the dialog from the main window's menu; `act` then works on it and must end it.
    Opened Open(MainDialog& main, const std::function<void(ProgrammerSettingsDialog&)>& act) {
        Opened opened;
        // The zero-delay timer fires only once the modal dialog started by ExecuteCommand runs its
        // event loop; the captured locals outlive the callback because ExecuteCommand blocks until
        // act closes the dialog.
        QTimer::singleShot(0, [&] {
            auto* dialog =
                qobject_cast<ProgrammerSettingsDialog*>(QApplication::activeModalWidget());
            // With no modal ProgrammerSettingsDialog active the callback does nothing and seen
            // stays false, which the check after ExecuteCommand reports.
            if (!dialog) return;
            auto* ports = dialog->ControlAs<QComboBox>(IDC_PORT_LIST);
            opened.seen = true;
            opened.caption = dialog->windowTitle();
            opened.checked = dialog->ControlAs<QCheckBox>(IDC_INIT_FUSES)->isChecked();
            opened.listEnabled = ports->isEnabled();
            for (int i = 0; i < ports->count(); ++i) opened.ports << ports->itemText(i);
            opened.selectedPort = ports->currentIndex();
            act(*dialog);
        });
        // Returns only after the dialog has ended, so an act that leaves it open keeps the test
        // waiting.
        main.ExecuteCommand(ID_SETTINGS);
        EXPECT_TRUE(opened.seen);
        return opened;
    }

    static void Toggle(ProgrammerSettingsDialog& dialog) {
        // A space key press on the box toggles it as a user would, so the dialog's own handlers
        // run.
        QTest::keyClick(dialog.Control(IDC_INIT_FUSES), Qt::Key_Space);
    }
    static void Press(ProgrammerSettingsDialog& dialog, int id) {
        QTest::mouseClick(dialog.ControlAs<QPushButton>(id), Qt::LeftButton);
    }

    // Members are built in declaration order; services is taken from fakes, so fakes has to stay
    // declared above it.
    ScratchDir scratch;
    FakeServices fakes;
    Services services = fakes.Bundle();
};

// What an OK with the box checked writes: the port and the init fuses flag as "1", both under
// "Comm settings".
const Profile kStoredChecked{{{"Comm settings", "comm port"}, "LPT1"},
                             {{"Comm settings", "init fuses"}, "1"}};

}  // namespace

TEST_F(ProgrammerSettingsDialogTest, FirstOpenIsClearWithTheFixedPortListDisabled) {
    MainDialog main(services);
    main.Create();
    const Opened opened = Open(main, [](ProgrammerSettingsDialog& d) { Press(d, IDCANCEL); });
    EXPECT_EQ(opened.caption, "Dialog");
    EXPECT_FALSE(opened.checked);
    EXPECT_FALSE(opened.listEnabled);
    EXPECT_EQ(opened.ports, QStringList({"LPT1", "LPT2", "LPT3"}));
    // -1 means no port is selected although the list is filled.
    EXPECT_EQ(opened.selectedPort, -1);
}

TEST_F(ProgrammerSettingsDialogTest, OkStoresBothValuesAndTheNextOpenShowsTheChoice) {
    MainDialog main(services);
    main.Create();
    Open(main, [](ProgrammerSettingsDialog& d) {
        Toggle(d);
        Press(d, IDOK);
    });
    EXPECT_EQ(fakes.profile.values, kStoredChecked);
    // The main window keeps the choice itself; the reopened dialog below opens checked from it.
    EXPECT_EQ(main.m_initFuses, 1);

    const Opened reopened = Open(main, [](ProgrammerSettingsDialog& d) {
        Toggle(d);
        QTest::keyClick(&d, Qt::Key_Return);  // the default button
    });
    EXPECT_TRUE(reopened.checked);
    // Return activated the default button, so this second save stores "0" after the box was
    // toggled off.
    EXPECT_EQ(fakes.profile.values.value({"Comm settings", "init fuses"}), "0");
    EXPECT_EQ(main.m_initFuses, 0);
    EXPECT_TRUE(fakes.messageBox.shown.empty());
}

TEST_F(ProgrammerSettingsDialogTest, CancelAndEscapeChangeNothing) {
    MainDialog main(services);
    main.Create();
    // Set directly, so the dialog opens checked with nothing in the profile, and an empty profile
    // afterwards shows that neither ending wrote.
    main.m_initFuses = 1;
    const std::function<void(ProgrammerSettingsDialog&)> endings[] = {
        [](ProgrammerSettingsDialog& d) { Press(d, IDCANCEL); },
        [](ProgrammerSettingsDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); },
    };
    for (const auto& end : endings) {
        const Opened opened = Open(main, [&](ProgrammerSettingsDialog& d) {
            Toggle(d);
            end(d);
        });
        EXPECT_TRUE(opened.checked);
        EXPECT_EQ(main.m_initFuses, 1);
        EXPECT_TRUE(fakes.profile.values.isEmpty());
    }
}

// The dialog opens from the window's own state, not from the value stored in the profile.
TEST_F(ProgrammerSettingsDialogTest, ANewMainWindowOpensItClearWhateverIsStored) {
    fakes.profile.values = kStoredChecked;
    MainDialog main(services);
    main.Create();
    EXPECT_FALSE(Open(main, [](ProgrammerSettingsDialog& d) { Press(d, IDCANCEL); }).checked);
}

TEST_F(ProgrammerSettingsDialogTest, AFailedSaveIsReportedAndKeepsTheDialogOpen) {
    fakes.profile.failWrites = true;
    MainDialog main(services);
    main.Create();
    bool stillOpen = false;
    Open(main, [&](ProgrammerSettingsDialog& d) {
        Toggle(d);
        Press(d, IDOK);
        // Taken right after the failed OK, before Cancel closes the dialog.
        stillOpen = d.isVisible();
        Press(d, IDCANCEL);
    });
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(fakes.messageBox.shown.size(), 1u);
    EXPECT_EQ(fakes.messageBox.shown[0].text,
              "Не удалось сохранить настройки программатора в профиле пользователя.");
    // The failed OK did not change m_initFuses, and Cancel keeps its starting 0.
    EXPECT_EQ(main.m_initFuses, 0) << "left with Cancel: nothing changed";
}
