/*
 * Drives AutoProgSettingsDialog modally against a fake profile and checks what it shows and what
 * it stores. Each test seeds the "Autoprog settings" section, opens the dialog through RunDialog,
 * ticks boxes, picks a lock mode and leaves by OK, Cancel or Escape, then reads back what was
 * stored. RecordingProfile keeps the order of the written names and the number of writes; the fake
 * message box keeps any error shown.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "FakeServices.h"
#include "fuses/AutoProgProfile.h"
#include "fuses/AutoProgSettingsDialog.h"
#include "fuses/FuseFieldTable.h"
#include "res/ResourceIds.h"

namespace {

// The SPIEN box: it opens checked and disabled, and stores nowhere.
constexpr int kSpienBox = 1035;

// Keeps the names in the order they were written, and how many writes carried them.
class RecordingProfile : public FakeProfile {
public:
    // Records before handing over to the base profile, so a write that then fails still shows in
    // `written` and `writes`.
    bool WriteValues(const QString& section, const std::vector<ProfileValue>& values) override {
        ++writes;
        for (const ProfileValue& value : values) written << section + '/' + value.name;
        return FakeProfile::WriteValues(section, values);
    }
    QStringList written;
    int writes = 0;
};

class AutoProgSettingsDialogTest : public ::testing::Test {
protected:
    QString Stored(const char* name) const {
        return profile.values.value({"Autoprog settings", name});
    }
    // Seeds a value as text; each test seeds before RunDialog, since the dialog reads the profile
    // when it opens.
    void Store(const char* name, int value) {
        profile.values[{"Autoprog settings", name}] = QString::number(value);
    }
    // Opens the dialog, lets `act` work on it while it runs modally, and gives its result.
    int RunDialog(const std::function<void(AutoProgSettingsDialog&)>& act) {
        AutoProgSettingsDialog dialog(services);
        // A zero-delay single shot runs only once an event loop is going, so `act` works on the
        // dialog inside DoModal's loop; run directly, it would come before the dialog shows.
        QTimer::singleShot(0, &dialog, [&] { act(dialog); });
        return dialog.DoModal();
    }
    static QCheckBox* Box(const Dialog& dialog, int id) { return dialog.ControlAs<QCheckBox>(id); }
    static QComboBox* LockMode(const Dialog& dialog) {
        return dialog.ControlAs<QComboBox>(IDC_AUTOPROG_LOCK_MODE);
    }
    static void Press(const Dialog& dialog, int id) { dialog.ControlAs<QPushButton>(id)->click(); }

    FakeServices fakes;
    RecordingProfile profile;
    Services services{fakes.messageBox, fakes.fileDialog,      fakes.waitCursor,
                      fakes.clock,      fakes.sleep,           profile,
                      fakes.osVersion,  fakes.processLauncher, fakes.helpViewer};
};

}  // namespace

TEST_F(AutoProgSettingsDialogTest, AFreshProfileOpensClearAndOkStoresAllTwentyFourInOrder) {
    const int result = RunDialog([](AutoProgSettingsDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Настройки автопрограммирования");
        // On a fresh profile only the SPIEN box starts checked.
        for (const FuseBox& box : kFuseBoxes)
            EXPECT_EQ(Box(dialog, box.boxId)->isChecked(), box.boxId == kSpienBox) << box.label;
        EXPECT_FALSE(Box(dialog, IDC_AUTOPROG_FUSES)->isChecked());
        EXPECT_FALSE(Box(dialog, IDC_AUTOPROG_LOCKS)->isChecked());
        EXPECT_FALSE(dialog.IsControlEnabled(kSpienBox));
        QComboBox* modes = LockMode(dialog);
        ASSERT_EQ(modes->count(), 3);
        EXPECT_EQ(modes->itemText(1), "Защитить от записи (LB1)");
        EXPECT_EQ(modes->itemText(2), "Защитить от чтения и записи (LB1+LB2)");
        EXPECT_EQ(modes->currentText(), "Ничего не блокировать");
        auto* ok = dialog.ControlAs<QPushButton>(IDOK);
        EXPECT_EQ(ok->text(), "\u041E\u041A") << "written in Cyrillic letters";
        EXPECT_FALSE(ok->isDefault());
        Press(dialog, IDOK);
    });

    // OK writes every value in kAutoProgValues order in a single call, each "0" when nothing was
    // ticked.
    EXPECT_EQ(result, IDOK);
    QStringList expected;
    for (const AutoProgValue& value : kAutoProgValues)
        expected << "Autoprog settings/" + AutoProgValueName(value);
    EXPECT_EQ(profile.written, expected);
    EXPECT_EQ(profile.writes, 1) << "the values are written in one go";
    for (const AutoProgValue& value : kAutoProgValues)
        EXPECT_EQ(Stored(value.name.data()), "0") << value.name;
}

// Each box stores under its own name, and only there; SPIEN stores nowhere.
TEST_F(AutoProgSettingsDialogTest, EachBoxIsStoredUnderItsOwnName) {
    // The two switch boxes plus every fuse box that has a flag, each named by its label in lower
    // case.
    std::vector<std::pair<int, QString>> boxes = {{IDC_AUTOPROG_FUSES, "prog fuses"},
                                                  {IDC_AUTOPROG_LOCKS, "prog locks"}};
    for (const FuseBox& box : kFuseBoxes)
        if (box.flag) boxes.emplace_back(box.boxId, QString::fromLatin1(box.label).toLower());

    for (const auto& [id, name] : boxes) {
        // Each box starts from an empty profile, so afterwards only its own name may read "1".
        profile.values.clear();
        RunDialog([id = id](AutoProgSettingsDialog& dialog) {
            QTest::mouseClick(Box(dialog, id), Qt::LeftButton);
            Press(dialog, IDOK);
        });
        for (const AutoProgValue& value : kAutoProgValues) {
            const QString valueName = AutoProgValueName(value);
            EXPECT_EQ(Stored(value.name.data()), valueName == name ? "1" : "0")
                << "box " << id << ", value " << valueName.toStdString();
        }
    }
}

TEST_F(AutoProgSettingsDialogTest, TheStoredProfileIsShownAndAChosenLockModeStored) {
    Store("prog locks", 1);
    Store("sut1", 1);
    Store("blb12", 1);
    Store("LB", 2);

    // The list index equals the stored LB: 2 opens on the third entry, and picking index 1 stores
    // "1"; untouched values stay as seeded.
    RunDialog([](AutoProgSettingsDialog& dialog) {
        EXPECT_TRUE(Box(dialog, IDC_AUTOPROG_LOCKS)->isChecked());
        EXPECT_TRUE(Box(dialog, 1028)->isChecked());  // SUT1
        EXPECT_TRUE(Box(dialog, 1039)->isChecked());  // BLB12
        EXPECT_FALSE(Box(dialog, 1027)->isChecked());
        EXPECT_EQ(LockMode(dialog)->currentIndex(), 2);
        LockMode(dialog)->setCurrentIndex(1);
        Press(dialog, IDOK);
    });

    EXPECT_EQ(Stored("LB"), "1");
    EXPECT_EQ(Stored("prog locks"), "1");
    EXPECT_EQ(Stored("sut1"), "1");
    EXPECT_EQ(Stored("blb12"), "1");
}

TEST_F(AutoProgSettingsDialogTest, ALockModeOutsideTheListOpensWithNoneSelectedAndStoresMinusOne) {
    Store("LB", 7);
    RunDialog([](AutoProgSettingsDialog& dialog) {
        // LB 7 has no entry, so nothing is selected, and OK stores that index, -1.
        EXPECT_EQ(LockMode(dialog)->currentIndex(), -1);
        Press(dialog, IDOK);
    });
    EXPECT_EQ(Stored("LB"), "-1");
}

TEST_F(AutoProgSettingsDialogTest, CloseAndEscapeStoreNothing) {
    Store("eesv", 1);
    const auto before = profile.values;
    // Both ways out must give IDCANCEL after the same changes.
    const std::function<void(Dialog&)> leaves[] = {
        [](Dialog& dialog) { Press(dialog, IDCANCEL); },
        [](Dialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); },
    };
    for (const auto& leave : leaves) {
        const int result = RunDialog([&](AutoProgSettingsDialog& dialog) {
            QTest::mouseClick(Box(dialog, IDC_AUTOPROG_FUSES), Qt::LeftButton);
            QTest::mouseClick(Box(dialog, 1018), Qt::LeftButton);  // EESV
            LockMode(dialog)->setCurrentIndex(2);
            leave(dialog);
        });
        EXPECT_EQ(result, IDCANCEL);
    }
    // No write was even tried, and the seeded eesv is unchanged.
    EXPECT_TRUE(profile.written.isEmpty());
    EXPECT_EQ(profile.values, before);
}

// A hand-edited profile: the run takes any non-zero switch or bit as on, so the box shows it so
// and "ОК" stores it as 1.
TEST_F(AutoProgSettingsDialogTest, AStoredValueOtherThanZeroOrOneIsShownCheckedAndStoredAsOne) {
    // Values of 2, -1, 7 and 100 all count as on.
    const std::pair<const char*, int> stored[] = {
        {"prog fuses", 2}, {"prog locks", -1}, {"blev", 2}, {"cksel3", 7}, {"blb11", 100}};
    const std::pair<const char*, int> boxes[] = {{"prog fuses", IDC_AUTOPROG_FUSES},
                                                 {"prog locks", IDC_AUTOPROG_LOCKS},
                                                 {"blev", 1022},
                                                 {"cksel3", 1032},
                                                 {"blb11", 1038}};
    for (const auto& [name, value] : stored) Store(name, value);
    RunDialog([&](AutoProgSettingsDialog& dialog) {
        for (const auto& [name, id] : boxes) EXPECT_TRUE(Box(dialog, id)->isChecked()) << name;
        Press(dialog, IDOK);
    });
    for (const auto& [name, value] : stored) EXPECT_EQ(Stored(name), "1") << name;
}

// The user's choices survive a failed save: the dialog stays open with them, and "ОК" after space
// was freed stores them; "Закрыть" leaves without a second attempt.
TEST_F(AutoProgSettingsDialogTest, AFailedSaveIsReportedAndKeepsTheDialogOpenWithTheChoices) {
    profile.failWrites = true;
    bool stillOpen = false;
    bool stillChecked = false;
    // The first OK fails: one error is shown and the dialog stays visible with the box ticked.
    // Once writes work again a second OK closes it with IDOK and stores the choice.
    const int result = RunDialog([&](AutoProgSettingsDialog& dialog) {
        QTest::mouseClick(Box(dialog, IDC_AUTOPROG_FUSES), Qt::LeftButton);
        Press(dialog, IDOK);
        stillOpen = dialog.isVisible();
        stillChecked = Box(dialog, IDC_AUTOPROG_FUSES)->isChecked();
        profile.failWrites = false;
        Press(dialog, IDOK);
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(stillChecked);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(fakes.messageBox.ShownTexts(),
              QStringList({"Не удалось сохранить настройки автопрограммирования в профиле "
                           "пользователя."}));
    EXPECT_EQ(Stored("prog fuses"), "1");

    // With writes failing again, OK then Cancel gives IDCANCEL; Cancel tries no second save, so
    // the earlier "1" stays.
    profile.failWrites = true;
    EXPECT_EQ(RunDialog([](AutoProgSettingsDialog& dialog) {
                  Press(dialog, IDOK);
                  Press(dialog, IDCANCEL);
              }),
              IDCANCEL);
    EXPECT_EQ(Stored("prog fuses"), "1");
}

// The closed box is narrower than "Защитить от чтения и записи (LB1+LB2)"; the opened list is
// not.
TEST_F(AutoProgSettingsDialogTest, TheOpenedLockModeListShowsEveryEntryWhole) {
    RunDialog([](AutoProgSettingsDialog& dialog) {
        QComboBox* combo = LockMode(dialog);
        combo->showPopup();
        QAbstractItemView* list = combo->view();
        for (int row = 0; row < combo->count(); ++row) {
            const QString text = combo->itemText(row);
            // Each entry's text width plus a margin of 8 pixels must fit the opened list's
            // viewport.
            EXPECT_GE(list->viewport()->width(), list->fontMetrics().horizontalAdvance(text) + 8)
                << text.toStdString();
        }
        EXPECT_GT(list->viewport()->width(), combo->width()) << "the closed box cuts it off";
        combo->hidePopup();
        Press(dialog, IDCANCEL);
    });
}
