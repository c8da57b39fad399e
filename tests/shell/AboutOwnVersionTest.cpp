// This test program carries the version block, as qor does: started from a directory without
// "qor", the About box reads the running program's own file.
#include <QFile>

#include "AboutLabel.h"
#include "FakeServices.h"
#include "ScratchDir.h"
#include "res/ResourceIds.h"
#include "shell/MainDialog.h"

namespace {

class AboutOwnVersionTest : public ::testing::Test {
protected:
    ScratchDir scratch;
    FakeServices fakes;
    Services services = fakes.Bundle();
};

// The line of LICENSE that names the copyright holder.
QString LicenseHolderLine() {
    QFile license(QStringLiteral(QOR_LICENSE));
    if (!license.open(QIODevice::ReadOnly)) return {};
    for (const QString& line : QString::fromUtf8(license.readAll()).split('\n'))
        if (line.startsWith("Copyright")) return line.trimmed();
    return {};
}

}  // namespace

TEST_F(AboutOwnVersionTest, WithoutAQorHereTheRunningProgramNamesItsVersionAndHolder) {
    MainDialog dialog(services);
    dialog.Create();
    const AboutLabel label = AboutText([&] { dialog.ExecuteCommand(ID_APP_ABOUT); });
    ASSERT_FALSE(LicenseHolderLine().isEmpty());
    EXPECT_EQ(label.lines, QStringList({"QOR AVR programmer v2. 5. 0. 772", LicenseHolderLine()}));
    EXPECT_TRUE(label.fits);
}

// A "qor" here that carries no version is what the box asks about: it does not fall back.
TEST_F(AboutOwnVersionTest, AQorHereThatCarriesNoVersionIsNotOverruled) {
    QFile foreign("qor");
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    foreign.write("#!/bin/sh\n");
    foreign.close();
    MainDialog dialog(services);
    dialog.Create();
    EXPECT_EQ(AboutText([&] { dialog.ExecuteCommand(ID_APP_ABOUT); }).text,
              "QOR AVR programmer (версия не определена)");
}
