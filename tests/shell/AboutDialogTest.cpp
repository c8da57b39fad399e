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

struct AboutLabel {
    QString text;
    bool fits = false;  // the whole text is shown, not cut off at the label's edge
};

// Opens the About box with `open`, reads its version label while it runs and presses "OK".
AboutLabel AboutText(const std::function<void()>& open) {
    AboutLabel label;
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* about = qobject_cast<AboutDialog*>(QApplication::activeModalWidget());
        if (!about) return;
        seen = true;
        label.text = about->ControlText(IDC_VERSION_LABEL);
        const QWidget* widget = about->Control(IDC_VERSION_LABEL);
        label.fits = widget->sizeHint().width() <= widget->width();
        QTest::mouseClick(about->ControlAs<QPushButton>(IDOK), Qt::LeftButton);
    });
    open();
    EXPECT_TRUE(seen);
    return label;
}

}  // namespace

TEST_F(AboutDialogTest, MenuAndWindowMenuShowTheVersionOfTheProgramFileHere) {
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
