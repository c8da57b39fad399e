#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <functional>

#include "ScratchDir.h"
#include "platform/QtServices.h"

TEST(QtServicesTest, DialogFiltersBecomeQtFilters) {
    EXPECT_EQ(QtFilterFromDialogFilter("Файлы программ (*.hex)|*.hex|"), "Файлы программ (*.hex)");
    EXPECT_EQ(QtFilterFromDialogFilter("Images|*.hex|All|*.*|"), "Images (*.hex);;All (*.*)");
}

TEST(QtServicesTest, ProfileKeepsValuesBySectionAndReadsMissingOnesAsTheDefault) {
    QStandardPaths::setTestModeEnabled(true);
    QtProfile profile;
    const QString section = "Autoprog settings";
    ASSERT_TRUE(profile.WriteInt(section, "prog fuses", 1));
    ASSERT_TRUE(profile.WriteString("Comm settings", "port", "LPT2"));

    EXPECT_EQ(profile.GetInt(section, "prog fuses", 0), 1);
    EXPECT_EQ(profile.GetInt("Comm settings", "prog fuses", 0), 0) << "sections are separate";
    EXPECT_EQ(profile.GetInt(section, "never written", 0), 0);
    EXPECT_EQ(profile.GetString("Comm settings", "port", {}), "LPT2");
    EXPECT_EQ(profile.GetInt("Comm settings", "port", 7), 0) << "text where a number belongs";
    QStandardPaths::setTestModeEnabled(false);
}

TEST(QtServicesTest, ThisPlatformIsOfTheNtClass) {
    EXPECT_EQ(QtOsVersion().PlatformId(), std::optional<unsigned>(VER_PLATFORM_WIN32_NT));
}

// The question's buttons, and what each way of answering it gives.
TEST(QtServicesTest, AQuestionIsAnsweredYesOnlyByItsYesButton) {
    QtMessageBox boxes;
    const auto ask = [&boxes](std::function<void(QMessageBox&)> answer) {
        QTimer::singleShot(0, [answer] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->windowTitle(), "qor");
            EXPECT_EQ(box->text(), "Записать?");
            QStringList buttons;
            for (QAbstractButton* button : box->buttons()) buttons << button->text();
            buttons.sort();
            EXPECT_EQ(buttons, QStringList({"Да", "Нет"}));
            EXPECT_EQ(box->defaultButton()->text(), "Нет");
            answer(*box);
        });
        return boxes.AskYesNo(nullptr, "qor", "Записать?");
    };
    const auto button = [](QMessageBox& box, const QString& text) {
        for (QAbstractButton* b : box.buttons())
            if (b->text() == text) return b;
        return static_cast<QAbstractButton*>(nullptr);
    };

    EXPECT_TRUE(ask([&](QMessageBox& box) { button(box, "Да")->click(); }));
    EXPECT_FALSE(ask([&](QMessageBox& box) { button(box, "Нет")->click(); }));
    EXPECT_FALSE(ask([](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); }));
    EXPECT_FALSE(ask([](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }));
}

TEST(QtServicesTest, HelpViewerIsTheProgramBesideThisOneStartedOnItsOwn) {
    ScratchDir scratch;
    const QString record = scratch.File("shown.txt");
    qputenv("QOR_HELP_PROBE_OUT", QFile::encodeName(record));
    const QString location = QStringLiteral("/папка с пробелом/qor.chm::qoravrprog.html");

    QtHelpViewer viewer;
    ASSERT_TRUE(viewer.ShowTopic(location));
    // Detached: the call returns at once and the viewer reports when it gets round to it.
    for (QDeadlineTimer deadline(10000); !QFile::exists(record) && !deadline.hasExpired();)
        QThread::msleep(20);
    EXPECT_EQ(ReadWholeFile(record), location.toUtf8() + '\n');
    qunsetenv("QOR_HELP_PROBE_OUT");
}
