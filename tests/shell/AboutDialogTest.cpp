#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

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
    Services services = fakes.Bundle();
};

// Opens the About box with `open`, reads its version label while it runs and presses "OK".
QString AboutText(const std::function<void()>& open) {
    QString text;
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* about = qobject_cast<AboutDialog*>(QApplication::activeModalWidget());
        if (!about) return;
        seen = true;
        text = about->ControlText(IDC_VERSION_LABEL);
        QTest::mouseClick(about->ControlAs<QPushButton>(IDOK), Qt::LeftButton);
    });
    open();
    EXPECT_TRUE(seen);
    return text;
}

}  // namespace

TEST_F(AboutDialogTest, MenuAndWindowMenuShowTheVersionOfTheProgramFileHere) {
    ASSERT_TRUE(QFile::link(QStringLiteral(QOR_EXECUTABLE), "qor"));
    MainDialog dialog(services);
    dialog.Create();

    const QString fromMenu = AboutText([&] { dialog.ExecuteCommand(ID_APP_ABOUT); });
    const QString fromWindowMenu =
        AboutText([&] { dialog.ExecuteWindowMenuCommand(IDM_ABOUTBOX); });
    EXPECT_EQ(fromMenu, "QOR AVR programmer v2. 5. 0. 772");
    EXPECT_EQ(fromWindowMenu, fromMenu);
}

TEST_F(AboutDialogTest, VersionComesFromTheDirectoryCurrentWhenTheBoxOpens) {
    MainDialog dialog(services);
    dialog.Create();
    EXPECT_EQ(AboutText([&] { dialog.ExecuteCommand(ID_APP_ABOUT); }),
              "QOR AVR programmer (версия не определена)");

    ScratchDir elsewhere;
    ASSERT_TRUE(QFile::link(QStringLiteral(QOR_EXECUTABLE), "qor"));
    EXPECT_EQ(AboutText([&] { dialog.ExecuteCommand(ID_APP_ABOUT); }),
              "QOR AVR programmer v2. 5. 0. 772");
}
