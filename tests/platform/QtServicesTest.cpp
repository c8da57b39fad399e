#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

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
