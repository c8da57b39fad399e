#include <gtest/gtest.h>

#include <QAbstractButton>

#include "FakeServices.h"
#include "MessageLines.h"
#include "SamplePrograms.h"
#include "ScratchDir.h"
#include "SimulatedController.h"
#include "hexfile/IntelHexWriter.h"
#include "programmer-contract/PartData.h"
#include "programmer/QtProcessLauncher.h"
#include "res/ResourceIds.h"
#include "shell/MainDialog.h"

namespace {

// The profile every test starts from: every step on, and fuse and lock values that differ from
// both a new controller and an empty profile.
const std::pair<const char*, int> kProfile[] = {
    {"prog fuses", 1}, {"prog locks", 1}, {"blev", 1},  {"boden", 1}, {"ckopt", 1},
    {"sut1", 1},       {"cksel0", 1},     {"bsiz0", 1}, {"blb12", 1}, {"LB", 1},
};

// What that profile means on the ATmega128, bit 7 to bit 0 of each byte (a programmed bit is 0):
//   low       BODLEVEL 0, BODEN 0, SUT 01, CKSEL 1110                      = 0x1E
//   high      OCDEN 1, JTAGEN 1, SPIEN 0 (never changed), CKOPT 0, EESAVE 1,
//             BOOTSZ 10, BOOTRST 1                                         = 0xCD
//   extended  unused 111111, M103C 1, WDTON 1                              = 0xFF
//   lock      unused 11, BLB1 01, BLB0 11, LB 10 (mode 1)                  = 0xDE
const QString kProfileStatus =
    "signature 1E 97 02\nlfuse 0x1E\nhfuse 0xCD\nefuse 0xFF\nlock 0xDE\n";

// The four steps in the order fuses, flash, eeprom, lock, each with a start line and a success
// line, then the summary and a blank line as a separator; all lines carry the same time.
const QStringList kAllStepsDone = {"10:15:30 Программирование fuse-битов...",
                                   "10:15:30 Fuse-биты успешно запрограммированы.",
                                   "10:15:30 Программирование flash...",
                                   "10:15:30 Flash успешно запрограммирована.",
                                   "10:15:30 Программирование eeprom...",
                                   "10:15:30 Eeprom успешно запрограммирована.",
                                   "10:15:30 Программирование lock-битов...",
                                   "10:15:30 Lock-биты успешно запрограммированы.",
                                   "10:15:30 Автопрограммирование завершено: все шаги выполнены.",
                                   " "};

class AutoProgramEndToEndTest : public ::testing::Test, protected SimulatedWorkplace {
protected:
    explicit AutoProgramEndToEndTest(ProgrammerKind kind = ProgrammerKind::StandIn)
        : SimulatedWorkplace(kind) {
        dialog.Create();
        dialog.ExecuteWindowMenuCommand(IDM_ENHANCED_MODE);
        // The fake profile stores each value as text under its group and name.
        for (const auto& [name, value] : kProfile)
            fakes.profile.values[{"Autoprog settings", name}] = QString::number(value);
        programHex = QByteArray::fromStdString(MakeSamplePrograms().at(0).hexText);
        WriteWholeFile(programPath, programHex);
        // 200 bytes where byte i is (i*11+3) mod 256, so 3, 14, 25 and so on, written at 0x40.
        // Everything from 0x40+200 = 0x108 up, and below 0x40, is left to whatever the controller
        // does with bytes the file does not name.
        std::vector<std::uint8_t> settings(200);
        for (std::size_t i = 0; i < settings.size(); ++i)
            settings[i] = static_cast<std::uint8_t>(i * 11 + 3);
        settingsHex =
            QByteArray::fromStdString(FormatIntelHex({{0x40, settings}}, HexLineEnd::CrLf));
        WriteWholeFile(settingsPath, settingsHex);
        dialog.m_programFile = programPath;
        dialog.m_settingsFile = settingsPath;
        // Copies the member values into the dialog's controls, so the fields show the two files.
        dialog.UpdateData(false);
    }

    // The button as the user presses it; it is enabled in enhanced mode only.
    void PressAutoProgram() {
        qobject_cast<QAbstractButton*>(dialog.Control(IDC_AUTOPROGRAM))->click();
    }

    QStringList Messages() const { return MessageLines(dialog.m_messageList); }

    MainDialog dialog{services};
    const QString programPath = workDir + "/прошивка печи.hex";
    const QString settingsPath = workDir + "/настройки печи.eep";
    QByteArray programHex;
    QByteArray settingsHex;
};

class AutoProgramOnEitherProgrammer : public ::testing::WithParamInterface<ProgrammerKind>,
                                      public AutoProgramEndToEndTest {
protected:
    // GetParam chooses the programmer the whole fixture is built with.
    AutoProgramOnEitherProgrammer() : AutoProgramEndToEndTest(GetParam()) {}
};

}  // namespace

// ProgrammerKindName turns each kind into the suffix of the test's name.
INSTANTIATE_TEST_SUITE_P(Programmers, AutoProgramOnEitherProgrammer,
                         ::testing::Values(ProgrammerKind::StandIn, ProgrammerKind::AvrdudeBridge,
                                           ProgrammerKind::AvrdudeBridgeStk500v2),
                         [](const auto& info) { return ProgrammerKindName(info.param); });

TEST_P(AutoProgramOnEitherProgrammer, EveryStepLeavesTheControllerAsTheProfileAndFilesSay) {
    // Four bytes at address 0, below the settings file's 0x40, so the EEPROM comparison only
    // passes if they did not survive; the profile's EESAVE bit is 1, unprogrammed.
    controller.LoadEeprom(
        QByteArray::fromStdString(FormatIntelHex({{0, {1, 2, 3, 4}}}, HexLineEnd::CrLf)));

    PressAutoProgram();

    EXPECT_EQ(Messages(), kAllStepsDone);
    EXPECT_TRUE(Flash() == Memory(programHex, kMega128.flashSize))
        << "the flash differs from the program file";
    EXPECT_TRUE(Eeprom() == Memory(settingsHex, kMega128.eepromSize))
        << "the EEPROM differs from the settings file";
    // Every profile bit reached the fuse and lock bytes, as the table above works out.
    EXPECT_EQ(controller.Status(), kProfileStatus);
    EXPECT_TRUE(fakes.messageBox.shown.empty());
}

TEST_P(AutoProgramOnEitherProgrammer, LockMode2LeavesAFlashThatReadsBackErased) {
    // With LB set to 2 the lock field 10 becomes 00: 0xDE, 1101 1110, turns into 0xDC, 1101 1100.
    fakes.profile.values[{"Autoprog settings", "LB"}] = "2";
    PressAutoProgram();
    ASSERT_EQ(Messages(), kAllStepsDone);

    const QString readBack = workDir + "/считано.hex";
    fakes.fileDialog.Choose(readBack);
    dialog.ReadDeviceProgram();

    // Read through the dialog, the protected flash comes back as all 0xFF, while the simulator's
    // own dump still holds the program.
    EXPECT_TRUE(Memory(ReadWholeFile(readBack), kMega128.flashSize) ==
                std::vector<std::uint8_t>(kMega128.flashSize, 0xFF))
        << "a read-protected flash was read";
    EXPECT_TRUE(Flash() == Memory(programHex, kMega128.flashSize)) << "the program is there";
    EXPECT_TRUE(controller.Status().endsWith("lock 0xDC\n")) << controller.Status().toStdString();
}

TEST_F(AutoProgramEndToEndTest, AFaultInTheSecondStepLeavesTheLaterStepsRunning) {
    // The first programmer run, the fuse step, succeeds; the next one, the flash step, fails with
    // exit 10.
    controller.Avrsim({"fault", "exit", "10", "--skip", "1"});

    PressAutoProgram();

    QStringList expected = kAllStepsDone;
    // The flash step's success line becomes the warning, the eeprom and lock steps still run and
    // report success, and the summary counts one of the four steps not done.
    expected[3] = "ВНИМАНИЕ: Память не была стерта или верификация не прошла.";
    expected[8] =
        "10:15:30 Автопрограммирование завершено с ошибками: не выполнено шагов — 1 из 4.";
    EXPECT_EQ(Messages(), expected);
    // The fuse step's erase left the flash empty, and the failed flash run wrote nothing.
    EXPECT_TRUE(Flash() == std::vector<std::uint8_t>(kMega128.flashSize, 0xFF));
    EXPECT_TRUE(Eeprom() == Memory(settingsHex, kMega128.eepromSize));
    EXPECT_EQ(controller.Status(), kProfileStatus);
}

// The fuse step erases the chip: a file a later step could not write must stop the run before
// it, with the controller (its fuses, locks and settings) as it was.
TEST_F(AutoProgramEndToEndTest, ABadFileStopsTheRunBeforeAnythingIsErased) {
    QByteArray badChecksum = programHex;
    // Two characters before the first newline is a checksum digit whether lines end in LF or in CR
    // LF.
    badChecksum[badChecksum.indexOf('\n') - 2] ^= 1;  // the first record's checksum
    // In the third case the address 0x1000 is 4096, one past the last address of a 4 KB EEPROM,
    // 0xFFF.
    const struct {
        const char* what;
        QString programFile;
        QByteArray programText;
        QByteArray settingsText;
        QString line;
    } cases[] = {
        {"a typo in the program file's name", workDir + "/прошивка печки.hex", programHex,
         settingsHex,
         "Файл программы \"" + workDir +
             "/прошивка печки.hex\" не удалось прочитать: cannot open '" + workDir +
             "/прошивка печки.hex': No such file or directory."},
        {"a damaged program file", programPath, badChecksum, settingsHex,
         "Файл программы \"" + programPath +
             "\" повреждён: неверная контрольная сумма записи (строка 1)."},
        {"a settings file larger than the EEPROM", programPath, programHex,
         QByteArray::fromStdString(FormatIntelHex({{0x1000, {1}}}, HexLineEnd::CrLf)),
         "Файл настроек \"" + settingsPath +
             "\" повреждён: адрес 0x01000 за пределами памяти настроек контроллера (4 КБ) "
             "(строка 1)."},
    };
    // A known EEPROM content, so an erase would show in the comparison after each case.
    controller.LoadEeprom(
        QByteArray::fromStdString(FormatIntelHex({{0, {1, 2, 3, 4}}}, HexLineEnd::CrLf)));
    const QString statusBefore = controller.Status();
    const std::vector<std::uint8_t> eepromBefore = Eeprom();

    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Cases run one after another on the same dialog, so only the lines a case adds are
        // compared.
        const qsizetype earlier = Messages().size();
        WriteWholeFile(programPath, c.programText);
        WriteWholeFile(settingsPath, c.settingsText);
        // Only the program field changes between cases; after the typo case it points at
        // programPath again, and the settings field keeps the fixture's settingsPath.
        dialog.m_programFile = c.programFile;
        dialog.UpdateData(false);

        PressAutoProgram();

        // Exactly the file's error and the not-started line: no fuse step line, so nothing reached
        // the controller.
        EXPECT_EQ(Messages().mid(earlier),
                  QStringList({c.line, "Автопрограммирование не начато, прибор не изменён."}));
        EXPECT_EQ(controller.Status(), statusBefore);
        EXPECT_TRUE(Eeprom() == eepromBefore) << "the settings were erased";
    }
}
