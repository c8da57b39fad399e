#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>

#include "FakeServices.h"
#include "FuseBoxes.h"
#include "ScratchDir.h"
#include "SimulatedController.h"
#include "fuses/FuseDialog.h"
#include "fuses/FuseFieldTable.h"
#include "programmer/QtProcessLauncher.h"
#include "res/ResourceIds.h"

namespace {

const QString kFreshStatus = "signature 1E 97 02\nlfuse 0xE1\nhfuse 0x99\nefuse 0xFD\nlock 0xFF\n";
// The boxes of fuses E1 99 FD and lock FF, in the order of the field table.
const QStringList kFreshChecked = {"M103C",  "JTAGEN", "BSIZ0",  "BSIZ1",
                                   "CKSEL1", "CKSEL2", "CKSEL3", "SUT0"};
const QString kDisconnected = "ОШИБКА: Невозможно подключиться к программатору/контроллеру.";
const QString kVerified = "Fuse-биты записаны и проверены: прибор хранит то, что записано.";

// True when every data record of an Intel HEX text holds erased bytes only.
bool AllErased(const QByteArray& hexText) {
    for (const QByteArray& line : hexText.split('\n')) {
        const QByteArray record = line.trimmed().toUpper();
        if (record.size() < 11 || record.mid(7, 2) != "00") continue;
        const int count = record.mid(1, 2).toInt(nullptr, 16);
        if (record.mid(9, count * 2).count('F') != count * 2) return false;
    }
    return true;
}

DeviceProgrammer ProgrammerIn(ProcessLauncher& launcher, const QString& dir) {
    DeviceProgrammer programmer(launcher, nullptr);
    programmer.SetLocation(dir, "avreal32.exe");
    return programmer;
}

// The fuse dialog through the real launcher, the command interpreter and the stand-in
// programmer, in a working directory whose path holds blanks and Cyrillic letters.
class FuseDialogEndToEndTest : public ::testing::Test, protected SimulatedWorkplace {
protected:
    explicit FuseDialogEndToEndTest(ProgrammerKind kind = ProgrammerKind::StandIn)
        : SimulatedWorkplace(kind) {
        dialog.Create();
    }

    static QStringList Checked(const FuseDialog& dialog) { return CheckedFuseBoxes(dialog); }
    QStringList Checked() const { return Checked(dialog); }
    void Set(const char* label, bool checked) { SetFuseBox(dialog, label, checked); }
    void Read() { dialog.ControlAs<QPushButton>(IDC_READ_FUSES)->click(); }
    void Write() { dialog.ControlAs<QPushButton>(IDC_WRITE_FUSES)->click(); }
    QStringList BoxTexts() const { return fakes.messageBox.ShownTexts(); }

    // Puts a few bytes into the flash, as a program would be.
    void ProgramSomeFlash() const {
        WriteWholeFile(workDir + "/программа.hex", ":0400000001020304F2\n:00000001FF\n");
        QProcess programmer;
        programmer.start(workDir + "/avreal32.exe",
                         {"+mega128", "-w", "-c" + workDir + "/программа.hex"});
        ASSERT_TRUE(programmer.waitForFinished(30000));
        ASSERT_EQ(programmer.exitCode(), 0) << programmer.readAllStandardError().toStdString();
        ASSERT_FALSE(AllErased(controller.DumpFlash()));
    }

    DeviceProgrammer programmer = ProgrammerIn(launcher, workDir);
    FuseDialog dialog{services, programmer};
};

class FuseDialogOnEitherProgrammer : public ::testing::WithParamInterface<ProgrammerKind>,
                                     public FuseDialogEndToEndTest {
protected:
    FuseDialogOnEitherProgrammer() : FuseDialogEndToEndTest(GetParam()) {}
};

INSTANTIATE_TEST_SUITE_P(Programmers, FuseDialogOnEitherProgrammer,
                         ::testing::Values(ProgrammerKind::StandIn, ProgrammerKind::AvrdudeBridge),
                         [](const auto& info) { return ProgrammerKindName(info.param); });

TEST_P(FuseDialogOnEitherProgrammer, AReadOfAFreshControllerShowsItsFuses) {
    Read();
    EXPECT_EQ(Checked(), kFreshChecked);
    EXPECT_TRUE(BoxTexts().isEmpty()) << BoxTexts().join('\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(workDir + "/fuses.txt"));
}

// A listing that could not be written in full must not pass for a read: the programmer says
// that it failed.
TEST_P(FuseDialogOnEitherProgrammer, AProgrammerWhoseListingCannotBeWrittenEndsWith70) {
    QProcess reader;
    reader.setStandardOutputFile("/dev/full");
    reader.start(workDir + "/avreal32.exe",
                 {"+mega128", "-ab", "-o6000", "-r", "-dn.dat", "-!", "-p1"});
    ASSERT_TRUE(reader.waitForFinished(60000));
    EXPECT_EQ(reader.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(reader.exitCode(), 70) << reader.readAllStandardError().toStdString();
    EXPECT_EQ(controller.Status(), kFreshStatus);
}

TEST_P(FuseDialogOnEitherProgrammer, AWriteOfWhatWasReadKeepsTheFusesAndErasesTheFlash) {
    ProgramSomeFlash();
    Read();

    Write();  // answered with the default, "Нет"
    EXPECT_FALSE(AllErased(controller.DumpFlash())) << "a write refused ran nonetheless";

    fakes.messageBox.AnswerYes();
    Write();
    EXPECT_EQ(BoxTexts(), QStringList({kVerified}));
    EXPECT_EQ(controller.Status(), kFreshStatus);
    EXPECT_TRUE(AllErased(controller.DumpFlash()));
}

TEST_P(FuseDialogOnEitherProgrammer, CheckedBoxesWriteTheBitsTheyMeanAndReadBackAlike) {
    Read();
    Set("EESV", true);     // EESAVE programmed: high fuse bit 3
    Set("JTAGEN", false);  // JTAG off: high fuse bit 6
    Set("CKSEL3", false);  // CKSEL 1 becomes 9: low fuse bit 3
    Set("BLB12", true);    // lock bit 5
    fakes.messageBox.AnswerYes();
    Write();

    EXPECT_EQ(BoxTexts(), QStringList({kVerified})) << "read back, the bits are the written ones";
    // SPIEN, high fuse bit 5, stays programmed.
    EXPECT_EQ(controller.Status(),
              "signature 1E 97 02\nlfuse 0xE9\nhfuse 0xD1\nefuse 0xFD\nlock 0xDF\n");

    // Opened anew, the dialog shows the written bits once it has read them.
    FuseDialog reopened(services, programmer);
    reopened.Create();
    EXPECT_TRUE(Checked(reopened).isEmpty());
    reopened.ControlAs<QPushButton>(IDC_READ_FUSES)->click();
    EXPECT_EQ(Checked(reopened), QStringList({"EESV", "M103C", "BLB12", "BSIZ0", "BSIZ1", "CKSEL1",
                                              "CKSEL2", "SUT0"}));
}

TEST_F(FuseDialogEndToEndTest, ADisconnectedControllerShowsItsLineOnReadAndOnWrite) {
    Read();
    controller.Avrsim({"fault", "connect"});

    Read();
    EXPECT_EQ(BoxTexts(), QStringList({kDisconnected}));
    fakes.messageBox.AnswerYes();
    Write();
    EXPECT_EQ(BoxTexts(), QStringList({kDisconnected, kDisconnected}));

    EXPECT_EQ(Checked(), kFreshChecked);
    controller.Avrsim({"fault", "none"});
    EXPECT_EQ(controller.Status(), kFreshStatus);
}

}  // namespace
