#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "BridgeConfig.h"
#include "ScratchDir.h"
#include "SimulatorFixture.h"

namespace {

// The build's use-avrdude, beside its qor, as qor's programmer dialog runs it.
Finished RunUseAvrdude(const QStringList& args, const QString& path = {}) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!path.isEmpty()) environment.insert("PATH", path);
    return Execute(USE_AVRDUDE_PATH, args, QDir::currentPath(), environment);
}

int UseAvrdude(const QStringList& args) { return RunUseAvrdude(args).code; }

QByteArray Read(const QString& path) { return QFile::exists(path) ? ReadWholeFile(path) : ""; }

TEST(UseAvrdudeScript, ReplacesTheStandInProgrammerAndWritesAConfigurationTheBridgeReads) {
    ScratchDir scratch;
    const QString dir = scratch.File("рабочая папка");
    ASSERT_TRUE(QDir().mkpath(dir));
    const QString bridgeDir = QFileInfo(BRIDGE_PATH).absolutePath();
    // A stand-in programmer's directory: its programs, its device, the user's files.
    for (const char* name : {"avreal32.exe", "avreal.exe", "settings.eep", "program.hex"}) {
        QFile file(dir + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(name);
    }

    ASSERT_EQ(UseAvrdude({dir, "usbasp"}), 0);
    const QByteArray first = Read(dir + "/avreal.conf");
    ASSERT_EQ(UseAvrdude({dir, "usbasp"}), 0);
    EXPECT_EQ(Read(dir + "/avreal.conf"), first);

    for (const char* name : {"avreal32.exe", "avreal.exe"}) {
        const QFileInfo link(dir + "/" + name);
        EXPECT_TRUE(link.isSymLink()) << name;
        EXPECT_EQ(link.symLinkTarget(), bridgeDir + "/" + name);
    }
    EXPECT_EQ(Read(dir + "/settings.eep"), "settings.eep");
    EXPECT_EQ(Read(dir + "/program.hex"), "program.hex");
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::System),
              QStringList({"avreal.conf", "avreal.exe", "avreal32.exe", "program.hex", "qor",
                           "qor.chm", "README.txt", "settings.eep"}));

    const BridgeConfig usbasp = LoadBridgeConfig((dir + "/avreal.conf").toStdString());
    EXPECT_EQ(usbasp.programmer, "usbasp");
    EXPECT_EQ(usbasp.Port(1), "usb");
    EXPECT_FALSE(usbasp.baud.has_value());

    ASSERT_EQ(UseAvrdude({dir, "avrisp", "/dev/ttyACM0"}), 0);
    const BridgeConfig arduino = LoadBridgeConfig((dir + "/avreal.conf").toStdString());
    EXPECT_EQ(arduino.programmer, "avrisp");
    EXPECT_EQ(arduino.Port(1), "/dev/ttyACM0");
    EXPECT_EQ(arduino.baud, "19200");
    EXPECT_EQ(LoadBridgeConfig((dir + "/avreal.conf").toStdString()).avrdude, "avrdude");
    ASSERT_EQ(UseAvrdude({dir, "stk500v2"}), 0);
    EXPECT_EQ(LoadBridgeConfig((dir + "/avreal.conf").toStdString()).Port(1), "/dev/ttyUSB0");

    // A configuration edited by hand is kept beside the new one; one the script wrote is not.
    EXPECT_FALSE(QFile::exists(dir + "/avreal.conf.old"));
    const QByteArray edited = Read(dir + "/avreal.conf") + "baud = 57600\nport2 = /dev/ttyS1\n";
    WriteWholeFile(dir + "/avreal.conf", edited);
    ASSERT_EQ(UseAvrdude({dir, "stk500v2", "/dev/ttyUSB1"}), 0);
    EXPECT_EQ(Read(dir + "/avreal.conf.old"), edited);
    EXPECT_EQ(LoadBridgeConfig((dir + "/avreal.conf").toStdString()).Port(1), "/dev/ttyUSB1");
    ASSERT_EQ(UseAvrdude({dir, "usbasp"}), 0);
    EXPECT_EQ(Read(dir + "/avreal.conf.old"), edited);
    EXPECT_EQ(QDir(dir).entryList({"avreal.conf*"}, QDir::Files).size(), 2);

    // What avrdude could take for an option is refused, and nothing is written.
    const QByteArray before = Read(dir + "/avreal.conf");
    EXPECT_EQ(UseAvrdude({dir, "-x"}), 2);
    EXPECT_EQ(UseAvrdude({dir, "usbasp", "-F"}), 2);
    EXPECT_EQ(UseAvrdude({dir}), 2);
    EXPECT_EQ(UseAvrdude({dir, "usbasp", "--baud=fast"}), 2);
    EXPECT_EQ(UseAvrdude({dir, "usbasp", "--bitclock=1;x"}), 2);
    EXPECT_EQ(Read(dir + "/avreal.conf"), before);

    // The dialog's choices of speed and clock land in the configuration.
    ASSERT_EQ(UseAvrdude({dir, "stk500v1", "/dev/ttyUSB2", "--baud=115200", "--bitclock=10"}), 0);
    const BridgeConfig chosen = LoadBridgeConfig((dir + "/avreal.conf").toStdString());
    EXPECT_EQ(chosen.baud, "115200");
    EXPECT_EQ(chosen.bitclock, "10");
}

// On the way to a real controller the sample programs that are as they came move into
// "примеры", and README.txt says so; a sample the user changed and the user's own files stay.
// Back to the stand-in programmer, its simulator is linked again.
TEST(UseAvrdudeScript, MovesTheUnchangedSamplesAsideAndGoesBackToTheStandInProgrammer) {
    ScratchDir scratch;
    const QString dir = scratch.File("work");
    ASSERT_TRUE(QDir().mkpath(dir));
    const QStringList samples = QDir(SAMPLES_DIR).entryList({"*.hex"}, QDir::Files);
    ASSERT_EQ(samples.size(), 4);
    for (const QString& name : samples)
        ASSERT_TRUE(QFile::copy(SAMPLES_DIR "/" + name, dir + "/" + name));
    const QString changed = dir + "/" + samples.at(0);
    WriteWholeFile(changed, Read(changed) + ":00000001FF\r\n");
    WriteWholeFile(dir + "/README.txt", "Котельная 3\n");

    ASSERT_EQ(UseAvrdude({dir, "usbasp"}), 0);
    EXPECT_EQ(QDir(dir + "/примеры").entryList(QDir::Files), samples.mid(1));
    EXPECT_TRUE(QFile::exists(changed));
    EXPECT_EQ(Read(dir + "/README.txt.old"), "Котельная 3\n");
    EXPECT_TRUE(Read(dir + "/README.txt").contains("перенесены в папку \"примеры\""));

    ASSERT_EQ(UseAvrdude({dir, "--stand-in"}), 0);
    EXPECT_FALSE(QFile::exists(dir + "/avreal.conf"));
    EXPECT_TRUE(
        QFileInfo(dir + "/avreal32.exe").symLinkTarget().endsWith("simulator/avreal32.exe"));
    EXPECT_TRUE(QFileInfo::exists(dir + "/avrsim-device"));
    EXPECT_TRUE(Read(dir + "/README.txt").contains("Программатор: учебный"));
    EXPECT_EQ(Read(dir + "/README.txt.old"), "Котельная 3\n");
}

// avrdude's own entry decides: an id it does not know, or a programmer that cannot program by
// ISP, is refused, and so is every id when avrdude is missing; nothing is written.
TEST(UseAvrdudeScript, RefusesWhatCannotProgramTheControllerByIsp) {
    ScratchDir scratch;
    const QString dir = scratch.File("work");
    // A system without avrdude: only what the script needs before it looks for it.
    const QString bare = scratch.File("bin");
    ASSERT_TRUE(QDir().mkpath(bare));
    for (const char* tool : {"bash", "dirname"}) {
        ASSERT_TRUE(QFile::link(QString("/usr/bin/") + tool, bare + "/" + tool));
    }
    const struct {
        const char* programmer;
        bool withoutAvrdude;
        int code;
        const char* says;
    } kCases[] = {
        {"jtag2", false, 2, "'jtag2' cannot program by ISP (PM_JTAG"},
        {"dragon_jtag", false, 2, "cannot program by ISP"},
        {"usbsap", false, 2, "avrdude knows no programmer 'usbsap'"},
        {"usbasp", true, 1, "install the Debian package 'avrdude'"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.programmer);
        const Finished run = RunUseAvrdude({dir, c.programmer}, c.withoutAvrdude ? bare : "");
        EXPECT_EQ(run.code, c.code);
        EXPECT_TRUE(run.err.contains(c.says)) << run.err.toStdString();
        EXPECT_FALSE(QFile::exists(dir + "/avreal.conf"));
    }
}

}  // namespace
