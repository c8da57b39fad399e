#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "FakeSystem.h"
#include "ScratchDir.h"
#include "programmerchoice/ProgrammerDialog.h"

namespace {

QPushButton* Button(QWidget& dialog, const QString& text) {
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == text) return button;
    return nullptr;
}

// Helpers that stand in for use-avrdude and qor-check-programmer: a check that never ends,
// a switch that fails with avrdude's word.
QString FakeTools(const ScratchDir& scratch) {
    const QString dir = scratch.File("tools");
    QDir().mkpath(dir);
    WriteWholeFile(dir + "/qor-check-programmer", "#!/bin/sh\nexec sleep 60\n");
    WriteWholeFile(
        dir + "/use-avrdude",
        "#!/bin/sh\necho \"use-avrdude: avrdude knows no programmer '$2'\" >&2\nexit 2\n");
    for (const char* name : {"/qor-check-programmer", "/use-avrdude"})
        QFile::setPermissions(dir + name, QFile::ReadOwner | QFile::ExeOwner);
    return dir;
}

// What each choice lets the user set, an abort that ends a check at once, and a switch that
// failed said in the dialog, which stays open.
TEST(ProgrammerDialog, OffersTheChoicesSettingsAbortAndSaysWhyApplyFailed) {
    ScratchDir scratch;
    const QString root = scratch.File("система");
    MakeFakeSystem(root);
    ProgrammerDialog dialog({scratch.File("work"), FakeTools(scratch), root.toStdString()});
    dialog.show();
    QListWidget* list = dialog.findChild<QListWidget*>("choices");
    QComboBox* ids = dialog.findChild<QComboBox*>("programmerIds");
    QLabel* result = dialog.findChild<QLabel*>("result");
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_FALSE(Button(dialog, "Проверить связь")->isEnabled());  // nothing to check
    EXPECT_FALSE(dialog.findChild<QLineEdit*>("bitclock")->isEnabled());

    list->setCurrentRow(1);  // the USBasp: its own id, no serial speed
    EXPECT_EQ(ids->currentText(), "usbasp");
    EXPECT_FALSE(ids->isEnabled());
    EXPECT_FALSE(dialog.findChild<QComboBox*>("baud")->isEnabled());
    list->setCurrentRow(3);  // the serial port: the serial ISP ids and a speed
    EXPECT_TRUE(ids->isEnabled());
    EXPECT_EQ(ids->itemText(0), "stk500v1");
    EXPECT_TRUE(dialog.findChild<QComboBox*>("baud")->isEnabled());

    Button(dialog, "Проверить связь")->click();
    EXPECT_TRUE(Button(dialog, "Прервать")->isEnabled());
    EXPECT_FALSE(Button(dialog, "Применить")->isEnabled());
    QElapsedTimer aborted;
    aborted.start();
    Button(dialog, "Прервать")->click();
    QCoreApplication::processEvents();
    EXPECT_LT(aborted.elapsed(), 5000);
    EXPECT_EQ(result->text(), "Проверка прервана.");
    EXPECT_TRUE(Button(dialog, "Проверить связь")->isEnabled());

    Button(dialog, "Применить")->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(result->text(),
              "Программатор не сменён: use-avrdude: avrdude knows no programmer 'stk500v1'");
}

}  // namespace
