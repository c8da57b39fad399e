#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "FakeServices.h"
#include "IntelHex.h"
#include "IntelHexWriter.h"
#include "PartData.h"
#include "SamplePrograms.h"
#include "ScratchDir.h"
#include "SimulatedController.h"
#include "programmer/QtProcessLauncher.h"
#include "res/ResourceIds.h"
#include "shell/MainDialog.h"

namespace {

const QString kUpdateDone =
    "Настройки успешно запрограммированы. Обновление программы прибора успешно завершено.";

QByteArray SampleSettingsHex() {
    std::vector<std::uint8_t> settings(300);
    for (size_t i = 0; i < settings.size(); ++i)
        settings[i] = static_cast<std::uint8_t>(i * 37 + 5);
    return QByteArray::fromStdString(WriteIntelHex({{0, settings}}));
}

// The memory an Intel HEX text describes, read by the simulator's own reader (whose format the
// simulator's tests hold against srec_cat); bytes the text leaves out are erased (0xFF).
std::vector<std::uint8_t> Memory(const QByteArray& hexText, std::size_t size) {
    return ParseIntelHex(hexText.toStdString(), size).bytes;
}

class DeviceOperationsTest : public ::testing::Test {
protected:
    DeviceOperationsTest() {
        dialog.Create();
        const SampleProgram steamBoiler = MakeSamplePrograms().at(1);
        programHex = QByteArray::fromStdString(steamBoiler.hexText);
        WriteWholeFile(programPath, programHex);
        controller.LoadEeprom(SampleSettingsHex());
    }

    QStringList Messages() const {
        QStringList lines;
        for (int i = 0; i < dialog.m_messageList.GetCount(); ++i)
            lines << dialog.m_messageList.GetText(i);
        return lines;
    }

    std::vector<std::uint8_t> Eeprom() const {
        return Memory(controller.DumpEeprom(), kMega128.eepromSize);
    }

    void Update(const QString& settingsPath) {
        dialog.m_programFile = programPath;
        dialog.UpdateData(false);
        fakes.fileDialog.Choose(settingsPath);
        dialog.UpdateDevice();
    }

    ScratchDir scratch;
    const QString workDir = EnterWorkDir(scratch);
    SimulatedController controller{workDir, workDir + "/устройство"};
    FakeServices fakes;
    QtProcessLauncher launcher;
    Services services{fakes.messageBox, fakes.fileDialog, fakes.waitCursor,
                      fakes.clock,      fakes.sleep,      fakes.profile,
                      fakes.osVersion,  launcher,         fakes.helpViewer};
    MainDialog dialog{services};
    const QString programPath = workDir + "/прошивка котла.hex";
    const QString settingsPath = workDir + "/настройки котла.eep";
    QByteArray programHex;
};

}  // namespace

TEST_F(DeviceOperationsTest, AnUpdateKeepsTheSettingsAndLocksTheBootSection) {
    const auto settingsBefore = Eeprom();

    Update(settingsPath);

    ASSERT_EQ(Messages().size(), 5) << Messages().join('\n').toStdString();
    EXPECT_EQ(Messages().back(), "10:15:30 " + kUpdateDone);
    EXPECT_EQ(Eeprom(), settingsBefore);
    EXPECT_EQ(Memory(ReadWholeFile(settingsPath), kMega128.eepromSize), settingsBefore);
    // The fuse run erased the chip, so the flash is the program file and erased bytes elsewhere.
    EXPECT_TRUE(Memory(controller.DumpFlash(), kMega128.flashSize) ==
                Memory(programHex, kMega128.flashSize))
        << "the flash differs from the program file";
    // The update's fixed fuses; boot lock fields 2 and 2 with LB1 programmed.
    EXPECT_EQ(controller.Status(),
              "signature 1E 97 02\nlfuse 0x1F\nhfuse 0xCF\nefuse 0xFF\nlock 0xEA\n");

    // The controller is locked now; updating it again must work all the same.
    Update(workDir + "/вторая копия.eep");
    ASSERT_EQ(Messages().size(), 10) << Messages().join('\n').toStdString();
    EXPECT_EQ(Messages().back(), "10:15:30 " + kUpdateDone);
    EXPECT_EQ(Eeprom(), settingsBefore);
}

class UpdateFailureTest : public DeviceOperationsTest, public ::testing::WithParamInterface<int> {};

TEST_P(UpdateFailureTest, AFailedRunStopsTheUpdateThere) {
    const int failing = GetParam();
    controller.Avrsim({"fault", "exit", "10", "--skip", QString::number(failing)});

    Update(settingsPath);

    ASSERT_EQ(Messages().size(), failing + 1) << Messages().join('\n').toStdString();
    EXPECT_EQ(Messages().back(), "ВНИМАНИЕ: Память не была стерта или верификация не прошла.");
    // The settings were saved by the first run; a later failure never takes them away.
    EXPECT_EQ(QFileInfo::exists(settingsPath), failing > 0);
    // A run after the failed one would have succeeded and said so: the line count shows none.
}

INSTANTIATE_TEST_SUITE_P(EachRun, UpdateFailureTest, ::testing::Range(0, 5));

struct FaultCase {
    const char* name;
    QStringList fault;
    QString line;
};

void PrintTo(const FaultCase& fault, std::ostream* out) { *out << fault.name; }

class UpdateFaultTest : public DeviceOperationsTest,
                        public ::testing::WithParamInterface<FaultCase> {};

TEST_P(UpdateFaultTest, TheProgrammersReportBecomesItsLine) {
    controller.Avrsim(QStringList{"fault"} + GetParam().fault);
    Update(settingsPath);
    EXPECT_EQ(Messages(), QStringList({GetParam().line}));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, UpdateFaultTest,
    ::testing::Values(
        FaultCase{"Disconnected",
                  {"connect"},
                  "ОШИБКА: Невозможно подключиться к программатору/контроллеру."},
        FaultCase{"WrongChip", {"chip"}, "ОШИБКА: Микропроцессор контроллера не опознан."},
        FaultCase{
            "UnknownCode", {"exit", "20"}, "ОШИБКА: программатор завершил работу с кодом 20."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeviceOperationsTest, ReadingSettingsAndProgramFromTheDevice) {
    Update(settingsPath);
    const auto settings = Eeprom();
    dialog.ExecuteWindowMenuCommand(IDM_ENHANCED_MODE);
    dialog.ClearProgramFile();
    const int before = Messages().size();

    const QString readSettings = workDir + "/считанные настройки.eep";
    fakes.fileDialog.Choose(readSettings);
    dialog.ReadDeviceSettings();
    EXPECT_EQ(Messages().mid(before), QStringList({"Настройки прибора считаны успешно."}));
    EXPECT_EQ(Memory(ReadWholeFile(readSettings), kMega128.eepromSize), settings);

    const QString readProgram = workDir + "/считанная программа.hex";
    fakes.fileDialog.Choose(readProgram);
    dialog.ReadDeviceProgram();
    const QStringList described = Messages().mid(before + 1);
    ASSERT_GE(described.size(), 3);
    EXPECT_EQ(described[0], " ");
    EXPECT_EQ(described[1], "Программа: " + readProgram);
    EXPECT_EQ(described[3], "Объект: паровой котел");
    EXPECT_EQ(dialog.m_programFile, readProgram);
    EXPECT_TRUE(dialog.IsControlEnabled(IDC_UPDATE_DEVICE));
    EXPECT_TRUE(fakes.messageBox.shown.empty());
}

TEST_F(DeviceOperationsTest, AFailedProgramReadStillEnablesTheUpdate) {
    dialog.ExecuteWindowMenuCommand(IDM_ENHANCED_MODE);
    controller.Avrsim({"fault", "connect"});
    const QString readProgram = workDir + "/не считана.hex";
    fakes.fileDialog.Choose(readProgram);

    dialog.ReadDeviceProgram();

    EXPECT_EQ(Messages(),
              QStringList({"ОШИБКА: Невозможно подключиться к программатору/контроллеру."}));
    // Nothing was written, and the box says which file could not be described.
    ASSERT_EQ(fakes.messageBox.shown.size(), 1u);
    EXPECT_TRUE(fakes.messageBox.shown[0].text.contains("не считана.hex"));
    EXPECT_TRUE(dialog.IsControlEnabled(IDC_UPDATE_DEVICE));
}
