/*
 * Opens the About box of a created main dialog through the application menu and through the window
 * menu, and reads its version label. It checks that the version is read from a program file named
 * qor in the current directory when the box opens, not when the dialog is created.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "AboutLabel.h"
#include "FakeServices.h"
#include "ScratchDir.h"
#include "res/ResourceIds.h"
#include "shell/AboutDialog.h"
#include "shell/MainDialog.h"

namespace {

class AboutDialogTest : public ::testing::Test {
protected:
    ScratchDir scratch;
    FakeServices fakes;
    // Declared after fakes, so the bundle is built from an already constructed fake set.
    Services services = fakes.Bundle();
};

}  // namespace

TEST_F(AboutDialogTest, MenuAndWindowMenuShowTheVersionOfTheProgramFileHere) {
    // The relative name puts the link in whatever directory is current.
    ASSERT_TRUE(QFile::link(QStringLiteral(QOR_EXECUTABLE), "qor"));
    MainDialog dialog(services);
    dialog.Create();

    const QString fromMenu = AboutText([&] { dialog.ExecuteCommand(ID_APP_ABOUT); }).text;
    const QString fromWindowMenu =
        AboutText([&] { dialog.ExecuteWindowMenuCommand(IDM_ABOUTBOX); }).text;
    EXPECT_EQ(fromMenu, "QOR AVR programmer v2. 5. 0. 772");
    EXPECT_EQ(fromWindowMenu, fromMenu);
}

TEST_F(AboutDialogTest, VersionComesFromTheDirectoryCurrentWhenTheBoxOpens) {
    MainDialog dialog(services);
    dialog.Create();
    const AboutLabel unknown = AboutText([&] { dialog.ExecuteCommand(ID_APP_ABOUT); });
    EXPECT_EQ(unknown.text, "QOR AVR programmer (версия не определена)");
    EXPECT_TRUE(unknown.fits);

    ScratchDir elsewhere;
    ASSERT_TRUE(QFile::link(QStringLiteral(QOR_EXECUTABLE), "qor"));
    const AboutLabel known = AboutText([&] { dialog.ExecuteCommand(ID_APP_ABOUT); });
    EXPECT_EQ(known.text, "QOR AVR programmer v2. 5. 0. 772");
    EXPECT_TRUE(known.fits);
}
