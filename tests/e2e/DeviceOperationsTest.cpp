#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "FakeServices.h"
#include "MessageLines.h"
#include "SamplePrograms.h"
#include "ScratchDir.h"
#include "SimulatedController.h"
#include "hexfile/IntelHexReader.h"
#include "hexfile/IntelHexWriter.h"
#include "programmer-contract/PartData.h"
#include "programmer/QtProcessLauncher.h"
#include "res/ResourceIds.h"
#include "shell/MainDialog.h"

namespace {

// The dialog prints it after the time stamp "10:15:30 ".
const QString kUpdateDone =
    "Настройки успешно запрограммированы. Обновление программы прибора успешно завершено.";

// 300 bytes at address 0, byte i being (i*37+5) mod 256, so 5, 42, 79 and so on, as Intel HEX with
// CR LF line ends.
QByteArray SampleSettingsHex() {
    std::vector<std::uint8_t> settings(300);
    for (size_t i = 0; i < settings.size(); ++i)
        settings[i] = static_cast<std::uint8_t>(i * 37 + 5);
    return QByteArray::fromStdString(FormatIntelHex({{0, settings}}, HexLineEnd::CrLf));
}

class DeviceOperationsTest : public ::testing::Test, protected SimulatedWorkplace {
protected:
    explicit DeviceOperationsTest(ProgrammerKind kind = ProgrammerKind::StandIn)
        : SimulatedWorkplace(kind) {
        dialog.Create();
        const SampleProgram steamBoiler = MakeSamplePrograms().at(1);
        programHex = QByteArray::fromStdString(steamBoiler.hexText);
        WriteWholeFile(programPath, programHex);
        controller.LoadEeprom(SampleSettingsHex());
    }

    QStringList Messages() const { return MessageLines(dialog.m_messageList); }

    void Update(const QString& settingsPath) {
        dialog.m_programFile = programPath;
        dialog.UpdateData(false);
        // Queues the name the update's file dialog returns, where the settings will be saved.
        fakes.fileDialog.Choose(settingsPath);
        dialog.UpdateDevice();
    }

    MainDialog dialog{services};
    const QString programPath = workDir + "/прошивка котла.hex";
    const QString settingsPath = workDir + "/настройки котла.eep";
    QByteArray programHex;
};

// What works alike whichever programmer carries the runs out.
class DeviceOperationsOnEitherProgrammer : public ::testing::WithParamInterface<ProgrammerKind>,
                                           public DeviceOperationsTest {
protected:
    DeviceOperationsOnEitherProgrammer() : DeviceOperationsTest(GetParam()) {}
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Programmers, DeviceOperationsOnEitherProgrammer,
                         ::testing::Values(ProgrammerKind::StandIn, ProgrammerKind::AvrdudeBridge,
                                           ProgrammerKind::AvrdudeBridgeStk500v2),
                         [](const auto& info) { return ProgrammerKindName(info.param); });

TEST_P(DeviceOperationsOnEitherProgrammer, AnUpdateKeepsTheSettingsAndLocksTheBootSection) {
    const auto settingsBefore = Eeprom();

    Update(settingsPath);

    // A whole update prints exactly five lines.
    ASSERT_EQ(Messages().size(), 5) << Messages().join('\n').toStdString();
    EXPECT_EQ(Messages().back(), "10:15:30 " + kUpdateDone);
    EXPECT_EQ(Eeprom(), settingsBefore);
    // The backup file holds the same bytes the EEPROM kept through the update.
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
    // Five more lines, ten in all, because messages build up across both updates.
    ASSERT_EQ(Messages().size(), 10) << Messages().join('\n').toStdString();
    EXPECT_EQ(Messages().back(), "10:15:30 " + kUpdateDone);
    EXPECT_EQ(Eeprom(), settingsBefore);
}

// A program file the flash run could not take stops the update before the fuse run erases.
TEST_F(DeviceOperationsTest, ADamagedProgramFileLeavesTheControllerWhole) {
    Update(settingsPath);
    ASSERT_EQ(Messages().back(), "10:15:30 " + kUpdateDone);
    const QByteArray flashBefore = controller.DumpFlash();
    const auto settingsBefore = Eeprom();
    const QString statusBefore = controller.Status();

    // Cut off in the middle of a record, as an interrupted copy leaves it.
    const QByteArray truncated =
        programHex.left(programHex.indexOf('\n', programHex.size() / 2) + 6);
    WriteWholeFile(programPath, truncated);
    Update(workDir + "/перед обновлением.eep");

    // The cut record lies on the line after the last newline kept, hence the count plus one.
    const int line = truncated.count('\n') + 1;
    EXPECT_EQ(Messages().back(), "Файл программы \"" + programPath +
                                     "\" повреждён: длина записи не совпадает с указанным в ней "
                                     "числом байтов (запись обрезана или испорчена) (строка " +
                                     QString::number(line) + ").");
    // Flash, settings and fuse bytes are exactly as the first update left them.
    EXPECT_EQ(controller.DumpFlash(), flashBefore);
    EXPECT_EQ(Eeprom(), settingsBefore);
    EXPECT_EQ(controller.Status(), statusBefore);
}

// The parameter is the number of programmer runs the fault lets pass before it fails one.
class UpdateFailureTest : public DeviceOperationsTest, public ::testing::WithParamInterface<int> {};

TEST_P(UpdateFailureTest, AFailedRunStopsTheUpdateThere) {
    const int failing = GetParam();
    controller.Avrsim({"fault", "exit", "10", "--skip", QString::number(failing)});

    // Failing at run 0 gives one line, the warning alone. From run 1 on there are the lines of the
    // runs before, the warning and the line saying where the settings are: failing = 2 gives 2 + 2
    // = 4. The backup exists only when run 0, which saves it, succeeded.
    Update(settingsPath);

    // From the fuse run on, the line after the failure says where the settings are now.
    ASSERT_EQ(Messages().size(), failing + (failing == 0 ? 1 : 2))
        << Messages().join('\n').toStdString();
    EXPECT_EQ(Messages()[failing], "ВНИМАНИЕ: Память не была стерта или верификация не прошла.");
    // The settings were saved by the first run; a later failure never takes them away.
    EXPECT_EQ(QFileInfo::exists(settingsPath), failing > 0);
    // A run after the failed one would have succeeded and said so: the line count shows none.
}

// The failing run goes from 0 through 4.
INSTANTIATE_TEST_SUITE_P(EachRun, UpdateFailureTest, ::testing::Range(0, 5));

struct FaultCase {
    const char* name;
    QStringList fault;
    QString line;
};

// Lets gtest print a case by its name in failure output instead of its raw bytes.
void PrintTo(const FaultCase& fault, std::ostream* out) { *out << fault.name; }

class UpdateFaultTest : public DeviceOperationsTest,
                        public ::testing::WithParamInterface<FaultCase> {};

// Each of these faults leaves the programmer's report as the only message of the update.
TEST_P(UpdateFaultTest, TheProgrammersReportBecomesItsLine) {
    controller.Avrsim(QStringList{"fault"} + GetParam().fault);
    Update(settingsPath);
    EXPECT_EQ(Messages(), QStringList({GetParam().line}));
}

// The name function makes each case's name the suffix of its test's name.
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

TEST_P(DeviceOperationsOnEitherProgrammer, ReadingSettingsAndProgramFromTheDevice) {
    Update(settingsPath);
    const auto settings = Eeprom();
    // Reading is done in enhanced mode.
    dialog.ExecuteWindowMenuCommand(IDM_ENHANCED_MODE);
    // With the program field empty, the check below shows that the read itself filled it.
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
    // After the read the program field names the file just read, and the update button is on.
    EXPECT_EQ(dialog.m_programFile, readProgram);
    EXPECT_TRUE(dialog.IsControlEnabled(IDC_UPDATE_DEVICE));
    EXPECT_TRUE(fakes.messageBox.shown.empty());
}

// A read the controller did not answer leaves in the chosen files what was there, so the fields
// keep naming the files the user had: a later auto-programming run must not write an old
// settings file the user meant to replace.
TEST_F(DeviceOperationsTest, AFailedReadLeavesTheFileFieldsAndTheUpdateButtonAsTheyWere) {
    dialog.ExecuteWindowMenuCommand(IDM_ENHANCED_MODE);
    dialog.m_settingsFile = settingsPath;
    dialog.UpdateData(false);
    controller.Avrsim({"fault", "connect"});
    const QString oldSettings = workDir + "/старые настройки.eep";
    // An end-of-file record alone: a file that already exists, offered first to the failed
    // settings read.
    WriteWholeFile(oldSettings, ":00000001FF\r\n");
    fakes.fileDialog.Choose(oldSettings);
    // The fake dialog hands out its answers in order: the first goes to ReadDeviceSettings, the
    // second to ReadDeviceProgram.
    fakes.fileDialog.Choose(workDir + "/не считана.hex");

    dialog.ReadDeviceSettings();
    dialog.ReadDeviceProgram();

    const QString failed = "ОШИБКА: Невозможно подключиться к программатору/контроллеру.";
    EXPECT_EQ(Messages(), QStringList({failed, failed}));
    // The settings field still names settingsPath rather than the chosen file, the program field
    // stays empty and the update button stays off.
    EXPECT_EQ(dialog.ControlText(IDC_SETTINGS_FILE), settingsPath);
    EXPECT_EQ(dialog.ControlText(IDC_PROGRAM_FILE), "");
    EXPECT_FALSE(dialog.IsControlEnabled(IDC_UPDATE_DEVICE));
    EXPECT_TRUE(fakes.messageBox.shown.empty());
}

TEST_F(DeviceOperationsTest, ARetryAfterAFailedUpdateAsksBeforeErasingAndKeepsTheFirstBackup) {
    const auto settingsBefore = Eeprom();
    controller.Avrsim({"fault", "exit", "10", "--skip", "2"});  // the flash run fails
    Update(settingsPath);
    ASSERT_EQ(Messages().last(),
              "ВНИМАНИЕ: обновление не завершено, настройки прибора "
              "сохранены только в файле \"" +
                  settingsPath + "\".");
    // The backup taken before the failure, compared below with the file after the retry.
    const QByteArray firstBackup = ReadWholeFile(settingsPath);
    EXPECT_EQ(Memory(firstBackup, kMega128.eepromSize), settingsBefore);
    const QByteArray flashAfterFailure = controller.DumpFlash();
    const QString stateAfterFailure = controller.Avrsim({"status"});

    // The natural next step: the same update again, saving over the same backup file.
    fakes.messageBox.AnswerNo();
    // The fuse run of the failed update erased the chip, so the retry's question says the settings
    // memory is empty. Answering no stops it before it saves anything over the backup or runs the
    // programmer.
    Update(settingsPath);

    ASSERT_EQ(fakes.messageBox.asked.size(), 1u);
    EXPECT_TRUE(fakes.messageBox.asked[0].text.startsWith("Память настроек прибора пуста"));
    // The file still holds the settings saved before the failure, and flash and controller state
    // are as the failure left them.
    EXPECT_EQ(ReadWholeFile(settingsPath), firstBackup) << "the only copy of the settings";
    EXPECT_EQ(controller.DumpFlash(), flashAfterFailure);
    EXPECT_EQ(controller.Avrsim({"status"}), stateAfterFailure);
}

namespace {

// The bridge's failures as the main window shows them; a failed run leaves the controller as
// it was.
class DeviceOperationsThroughAvrdude : public DeviceOperationsTest {
protected:
    DeviceOperationsThroughAvrdude() : DeviceOperationsTest(ProgrammerKind::AvrdudeBridge) {}

    // Fuse and lock bytes as a new controller has them, the EEPROM as the fixture loaded it, the
    // flash all 0xFF.
    void ExpectControllerUntouched() {
        EXPECT_EQ(controller.Status(), kFreshStatus);
        EXPECT_EQ(Eeprom(), settingsBefore);
        EXPECT_TRUE(Flash() == std::vector<std::uint8_t>(kMega128.flashSize, 0xFF));
    }

    static constexpr const char* kFreshStatus =
        "signature 1E 97 02\nlfuse 0xE1\nhfuse 0x99\nefuse 0xFD\nlock 0xFF\n";
    // Members are built after the base fixture's constructor body has loaded the sample settings,
    // so this holds them.
    const std::vector<std::uint8_t> settingsBefore = Eeprom();
};

}  // namespace

TEST_F(DeviceOperationsThroughAvrdude, AnUnpluggedProgrammerStopsTheUpdateBeforeAnything) {
    // Stop must return 0 before the update starts; the update's first run then cannot connect.
    ASSERT_EQ(controller.Stk500().Stop(), 0);
    Update(settingsPath);
    EXPECT_EQ(Messages(),
              QStringList({"ОШИБКА: Невозможно подключиться к программатору/контроллеру."}));
    // The backup file is not created, because the failure came in the run that saves it.
    EXPECT_FALSE(QFileInfo::exists(settingsPath));
    ExpectControllerUntouched();
}

TEST_F(DeviceOperationsThroughAvrdude, AnotherChipStopsTheUpdateBeforeAnything) {
    controller.Avrsim({"fault", "chip"});
    Update(settingsPath);
    EXPECT_EQ(Messages(), QStringList({"ОШИБКА: Микропроцессор контроллера не опознан."}));
    controller.Avrsim({"fault", "none"});
    ExpectControllerUntouched();
}

TEST_F(DeviceOperationsThroughAvrdude, ADamagedConfigurationIsABadCommand) {
    // The line with port1 has no value after it, and the update reports the bridge's answer to
    // that as a bad command.
    WriteWholeFile(workDir + "/avreal.conf", "programmer = stk500v1\nport1\n");
    Update(settingsPath);
    EXPECT_EQ(Messages(), QStringList({"ОШИБКА: Неверная команда или номер LPT-порта."}));
    ExpectControllerUntouched();
}

TEST_F(DeviceOperationsThroughAvrdude, AMissingSettingsFileStopsTheRunBeforeTheFlashIsErased) {
    dialog.ExecuteWindowMenuCommand(IDM_ENHANCED_MODE);
    dialog.m_programFile = programPath;
    dialog.m_settingsFile = workDir + "/нет такого файла.eep";
    dialog.UpdateData(false);

    // Called directly instead of through the button, with enhanced mode already on.
    dialog.AutoProgram();

    EXPECT_EQ(Messages(), QStringList({"Файл настроек \"" + dialog.m_settingsFile +
                                           "\" не удалось прочитать: cannot open '" +
                                           dialog.m_settingsFile + "': No such file or directory.",
                                       "Автопрограммирование не начато, прибор не изменён."}));
    ExpectControllerUntouched();
}
