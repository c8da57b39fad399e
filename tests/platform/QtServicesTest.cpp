/*
 * Tests the Qt-backed services against real files, processes and widgets: filter conversion, the
 * QtProfile settings store and its behaviour on a full disk, the platform id, the yes/no message
 * box and the detached help viewer. Profile tests write into scratch directories, and the
 * full-disk test mounts a small tmpfs, skipping when it cannot. Modal boxes are answered from a
 * zero-delay timer that fires once the box's own event loop is running.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <functional>

#include "MountedTmpfs.h"
#include "ScratchDir.h"
#include "platform/QtServices.h"

TEST(QtServicesTest, DialogFiltersBecomeQtFilters) {
    // A pipe-separated list of description and pattern, with a trailing separator, becomes the
    // descriptions alone, each holding its pattern, joined by ";;".
    EXPECT_EQ(QtFilterFromDialogFilter("Файлы программ (*.hex)|*.hex|"), "Файлы программ (*.hex)");
    EXPECT_EQ(QtFilterFromDialogFilter("Images|*.hex|All|*.*|"), "Images (*.hex);;All (*.*)");
}

TEST(QtServicesTest, ProfileKeepsValuesBySectionAndReadsMissingOnesAsTheDefault) {
    const ScratchDir scratch;
    // The parent directory does not exist yet; the first write creates it.
    QtProfile profile(scratch.File("Vostar/qor.conf"));
    const QString section = "Autoprog settings";
    ASSERT_TRUE(profile.WriteValues(section, {{"prog fuses", "1"}, {"LB", "-1"}}));
    ASSERT_TRUE(profile.WriteValues("Comm settings", {{"port", "LPT2"}}));

    EXPECT_EQ(profile.GetInt(section, "prog fuses", 0), 1);
    EXPECT_EQ(profile.GetInt(section, "LB", 0), -1) << "the other section's write kept it";
    EXPECT_EQ(profile.GetInt("Comm settings", "prog fuses", 0), 0) << "sections are separate";
    EXPECT_EQ(profile.GetInt(section, "never written", 0), 0);
    EXPECT_EQ(profile.GetString("Comm settings", "port", {}), "LPT2");
    // Text that does not parse as a number reads as 0, not as the default 7.
    EXPECT_EQ(profile.GetInt("Comm settings", "port", 7), 0) << "text where a number belongs";
    EXPECT_EQ(QDir(scratch.File("Vostar")).entryList(QDir::Files), QStringList({"qor.conf"}))
        << "no file of the write is left behind";
}

TEST(QtServicesTest, TheProgramsProfileIsTheUsersVostarFile) {
    // Test mode points the standard locations at a test area, so the user's real configuration is
    // not touched.
    QStandardPaths::setTestModeEnabled(true);
    QtProfile profile;
    ASSERT_TRUE(profile.WriteValues("Comm settings", {{"init fuses", "1"}}));
    // The default profile lives in the generic config location, under a fixed directory, named
    // after the application with .conf.
    const QString file = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                         "/Vostar/" + QCoreApplication::applicationName() + ".conf";
    EXPECT_EQ(QtProfile(file).GetInt("Comm settings", "init fuses", 0), 1) << file.toStdString();
    // Removed before test mode is left, so nothing stays behind in the test area.
    QFile::remove(file);
    QStandardPaths::setTestModeEnabled(false);
}

namespace {

// Fills the file system of `file` up to its last page.
void FillAllButOnePage(const QString& file) {
    // Writes whole 4096-byte pages until one comes back short, then cuts off the partial tail and
    // one more page, so that exactly one page is free again.
    const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    const QByteArray page(4096, 'x');
    off_t size = 0;
    while (::write(fd, page.constData(), page.size()) == page.size()) size += page.size();
    ASSERT_EQ(::ftruncate(fd, size - page.size()), 0);
    ::close(fd);
}

}  // namespace

// On a disk with one free page, the lock file takes it and QSettings renames an empty file over
// the profile without reporting an error; the write must say it failed and keep the profile.
TEST(QtServicesTest, AProfileWriteOnAFullDiskFailsAndKeepsTheEarlierFileWhole) {
    const ScratchDir scratch;
    // A 32k tmpfs is small enough to fill quickly.
    const MountedTmpfs disk(scratch.File("config"), "size=32k");
    if (!disk.Mounted()) GTEST_SKIP() << disk.Error().toStdString();
    const QString file = scratch.File("config/Vostar/qor.conf");
    QtProfile profile(file);
    std::vector<ProfileValue> checked, cleared;
    // Twenty-four keys in each set, so the second write changes every value in the section.
    for (int bit = 0; bit < 24; ++bit) {
        checked.push_back({QString("bit%1").arg(bit), "1"});
        cleared.push_back({QString("bit%1").arg(bit), "0"});
    }
    ASSERT_TRUE(profile.WriteValues("Comm settings", {{"comm port", "LPT1"}}));
    ASSERT_TRUE(profile.WriteValues("Autoprog settings", checked));
    // The good file, to compare with after the failed write.
    const QByteArray before = ReadWholeFile(file);

    FillAllButOnePage(scratch.File("config/filler"));
    // On the full disk the write must return false, leave the bytes untouched and leave no lock or
    // temporary file behind, hidden ones included.
    EXPECT_FALSE(profile.WriteValues("Autoprog settings", cleared));
    EXPECT_EQ(ReadWholeFile(file), before);
    EXPECT_EQ(QDir(scratch.File("config/Vostar")).entryList(QDir::Files | QDir::Hidden),
              QStringList({"qor.conf"}));

    // Once space is back, the same write succeeds and the other section survives it.
    ASSERT_TRUE(QFile::remove(scratch.File("config/filler")));
    EXPECT_TRUE(profile.WriteValues("Autoprog settings", cleared));
    EXPECT_EQ(profile.GetInt("Autoprog settings", "bit23", 1), 0);
    EXPECT_EQ(profile.GetString("Comm settings", "comm port", {}), "LPT1");
}

TEST(QtServicesTest, ThisPlatformIsOfTheNtClass) {
    // PlatformId returns an optional; here it must hold a value, not be empty.
    EXPECT_EQ(QtOsVersion().PlatformId(), std::optional<unsigned>(VER_PLATFORM_WIN32_NT));
}

// The question's buttons, and what each way of answering it gives.
TEST(QtServicesTest, AQuestionIsAnsweredYesOnlyByItsYesButton) {
    QtMessageBox boxes;
    // ask queues a check of the box about to open and then blocks in AskYesNo; the queued lambda
    // runs inside the box's modal loop, checks the title, text, both buttons and the default, and
    // then answers.
    const auto ask = [&boxes](std::function<void(QMessageBox&)> answer) {
        QTimer::singleShot(0, [answer] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->windowTitle(), "qor");
            EXPECT_EQ(box->text(), "Записать?");
            QStringList buttons;
            for (QAbstractButton* button : box->buttons()) buttons << button->text();
            // Sorted so the check does not depend on the order in which the style lays out the
            // buttons.
            buttons.sort();
            EXPECT_EQ(buttons, QStringList({"Да", "Нет"}));
            // No is the default, so Return answers no.
            EXPECT_EQ(box->defaultButton()->text(), "Нет");
            answer(*box);
        });
        return boxes.AskYesNo(nullptr, "qor", "Записать?");
    };
    const auto button = [](QMessageBox& box, const QString& text) {
        for (QAbstractButton* b : box.buttons())
            if (b->text() == text) return b;
        // The typed null keeps both return statements of the lambda the same type for deduction.
        return static_cast<QAbstractButton*>(nullptr);
    };

    EXPECT_TRUE(ask([&](QMessageBox& box) { button(box, "Да")->click(); }));
    EXPECT_FALSE(ask([&](QMessageBox& box) { button(box, "Нет")->click(); }));
    // Return picks the default No and Escape cancels; neither counts as yes.
    EXPECT_FALSE(ask([](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); }));
    EXPECT_FALSE(ask([](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }));
}

TEST(QtServicesTest, HelpViewerIsTheProgramBesideThisOneStartedOnItsOwn) {
    ScratchDir scratch;
    const QString record = scratch.File("shown.txt");
    // The program the viewer starts writes the location it was given to the file named by this
    // variable.
    qputenv("QOR_HELP_PROBE_OUT", QFile::encodeName(record));
    // Spaces and non-ASCII letters check that the location arrives as one unchanged argument.
    const QString location = QStringLiteral("/папка с пробелом/qor.chm::qoravrprog.html");

    QtHelpViewer viewer;
    ASSERT_TRUE(viewer.ShowTopic(location));
    // Detached: the call returns at once and the viewer reports when it gets round to it.
    for (QDeadlineTimer deadline(10000); !QFile::exists(record) && !deadline.hasExpired();)
        QThread::msleep(20);
    // The record is the location in UTF-8 followed by one newline.
    EXPECT_EQ(ReadWholeFile(record), location.toUtf8() + '\n');
    qunsetenv("QOR_HELP_PROBE_OUT");
}
