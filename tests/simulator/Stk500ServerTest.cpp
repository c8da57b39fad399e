#include <signal.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "SimulatorFixture.h"
#include "hexfile/IntelHexReader.h"

namespace {

const std::string kFactoryStatus =
    "signature 1E 97 02\nlfuse 0xE1\nhfuse 0x99\nefuse 0xFD\nlock 0xFF\n";

// avrsim serve-stk500 in the scratch directory, and avrdude talking to it as Debian ships it.
class Stk500Server : public SimulatorTest {
protected:
    void SetUp() override {
        SimulatorTest::SetUp();
        m_avrdude = QStandardPaths::findExecutable("avrdude");
        ASSERT_FALSE(m_avrdude.isEmpty()) << "avrdude is missing; scripts/setup installs it";
    }
    void TearDown() override {
        if (m_server.state() != QProcess::NotRunning) Stop();
        SimulatorTest::TearDown();
    }

    // The server's first line once it serves, or what it said when it ended instead.
    QString Start() {
        m_server.setProgram(AVRSIM_PATH);
        m_server.setArguments({"serve-stk500", m_port});
        m_server.start();
        while (!m_server.canReadLine() && m_server.waitForReadyRead(10000)) {
        }
        if (m_server.canReadLine()) return QString::fromUtf8(m_server.readLine()).trimmed();
        m_server.waitForFinished(10000);
        return QString::fromUtf8(m_server.readAllStandardError());
    }
    int Stop() {
        ::kill(static_cast<pid_t>(m_server.processId()), SIGTERM);
        if (!m_server.waitForFinished(10000)) return -1;
        return m_server.exitStatus() == QProcess::NormalExit ? m_server.exitCode() : -1;
    }

    Finished Avrdude(const QStringList& args) {
        return Execute(
            m_avrdude,
            QStringList{"-q", "-q", "-p", "m128", "-c", "stk500v1", "-P", m_port, "-b", "115200"} +
                args,
            QString::fromStdString(Path("")));
    }
    std::string Status() {
        EXPECT_EQ(Avrsim({"status"}), 0) << m_err;
        return m_out;
    }
    std::vector<std::uint8_t> ReadHex(const std::string& name, std::size_t size) {
        return ParseIntelHex(ReadText(Path(name)), size).image.bytes;
    }

    const QString m_port = QString::fromStdString(Path("stk500 port"));
    QString m_avrdude;
    QProcess m_server;
};

TEST_F(Stk500Server, ServesAvrdudeUntilStopped) {
    const QString ready = Start();
    const QString terminal = QFileInfo(m_port).symLinkTarget();
    EXPECT_TRUE(terminal.startsWith("/dev/pts/")) << terminal.toStdString();
    ASSERT_EQ(ready.toStdString(),
              ("serving STK500 on " + m_port + " (" + terminal + ")").toStdString());
    const Finished run = Avrdude({});
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_EQ(Status(), kFactoryStatus) << "the device store is free between runs";
    const Finished again = Avrdude({});
    EXPECT_EQ(again.code, 0) << again.err.toStdString();

    EXPECT_EQ(Stop(), 0);
    EXPECT_FALSE(QFileInfo::exists(m_port) || QFileInfo(m_port).isSymLink());
    const Finished stopped = Avrdude({});
    EXPECT_NE(stopped.code, 0);
    EXPECT_TRUE(stopped.err.contains("cannot open port")) << stopped.err.toStdString();
}

TEST_F(Stk500Server, ReplacesALinkButNothingElseAtItsPath) {
    ASSERT_TRUE(QFile::link("/nonexistent/old-port", m_port));
    ASSERT_TRUE(Start().startsWith("serving STK500 on "));
    EXPECT_TRUE(QFileInfo(m_port).symLinkTarget().startsWith("/dev/pts/"));
    EXPECT_EQ(Stop(), 0);

    WriteText(m_port.toStdString(), "keep me");
    const QString said = Start();
    EXPECT_EQ(m_server.exitCode(), 1);
    EXPECT_TRUE(said.contains("is no symbolic link")) << said.toStdString();
    EXPECT_EQ(ReadText(m_port.toStdString()), "keep me");
}

TEST_F(Stk500Server, WritesAndReadsBothMemoriesThroughAvrdude) {
    ASSERT_TRUE(Start().startsWith("serving"));
    std::vector<std::uint8_t> program = RandomBytes(kMega128.flashSize, 21);
    program[0] = 0xF0;
    WriteText(Path("program.hex"), WholeHex(program));
    const Finished write = Avrdude({"-U", "flash:w:program.hex:i"});
    ASSERT_EQ(write.code, 0) << write.err.toStdString();
    EXPECT_EQ(Device().flash, program);
    const Finished read = Avrdude({"-U", "flash:r:read back.hex:i"});
    ASSERT_EQ(read.code, 0) << read.err.toStdString();
    EXPECT_EQ(ReadHex("read back.hex", kMega128.flashSize), program);

    // Without the erase, programming only clears bits, and avrdude's verification sees it.
    WriteText(Path("patch.hex"), SparseHex({{0, 0x0F}}));
    const Finished patch = Avrdude({"-D", "-U", "flash:w:patch.hex:i"});
    EXPECT_NE(patch.code, 0);
    EXPECT_TRUE(patch.err.contains("verification mismatch")) << patch.err.toStdString();
    EXPECT_EQ(Device().flash[0], 0x00);

    std::vector<std::uint8_t> settings = RandomBytes(kMega128.eepromSize, 22);
    WriteText(Path("old.eep"), WholeHex(settings));
    ASSERT_EQ(Avrsim({"load", "eeprom", Path("old.eep")}), 0) << m_err;
    const std::map<std::uint32_t, std::uint8_t> changes{{0x10, 0x11}, {0x11, 0x22}, {0xFFF, 0x33}};
    for (const auto& [address, value] : changes) settings[address] = value;
    WriteText(Path("changes.eep"), SparseHex(changes));
    const Finished eeprom = Avrdude({"-U", "eeprom:w:changes.eep:i"});
    ASSERT_EQ(eeprom.code, 0) << eeprom.err.toStdString();
    EXPECT_EQ(Device().eeprom, settings);
    ASSERT_EQ(Avrdude({"-U", "eeprom:r:read back.eep:i"}).code, 0);
    EXPECT_EQ(ReadHex("read back.eep", kMega128.eepromSize), settings);
}

TEST_F(Stk500Server, FusesLocksAndEraseFollowTheChipsRules) {
    ASSERT_TRUE(Start().startsWith("serving"));
    const struct {
        const char* what;
        QStringList args;
        bool succeeds;
        const char* status;
    } steps[] = {
        {"the update's fuses",
         {"-U", "lfuse:w:0x1F:m", "-U", "hfuse:w:0xCF:m", "-U", "efuse:w:0xFF:m"},
         true,
         "lfuse 0x1F\nhfuse 0xCF\nefuse 0xFF\nlock 0xFF\n"},
        {"SPIEN never changes",
         {"-U", "hfuse:w:0xEF:m"},
         false,
         "lfuse 0x1F\nhfuse 0xCF\nefuse 0xFF\nlock 0xFF\n"},
        {"the update's lock byte",
         {"-U", "lock:w:0xEA:m"},
         true,
         "lfuse 0x1F\nhfuse 0xCF\nefuse 0xFF\nlock 0xEA\n"},
        {"lock bits do not go back to 1",
         {"-U", "lock:w:0xFF:m"},
         false,
         "lfuse 0x1F\nhfuse 0xCF\nefuse 0xFF\nlock 0xEA\n"},
        {"fuses stay while LB1 is programmed",
         {"-U", "lfuse:w:0xE1:m"},
         false,
         "lfuse 0x1F\nhfuse 0xCF\nefuse 0xFF\nlock 0xEA\n"},
        {"an erase first frees them; EESAVE programmed",
         {"-e", "-U", "hfuse:w:0xC7:m"},
         true,
         "lfuse 0x1F\nhfuse 0xC7\nefuse 0xFF\nlock 0xFF\n"},
    };
    for (const auto& step : steps) {
        const Finished run = Avrdude(step.args);
        EXPECT_EQ(run.code == 0, step.succeeds) << step.what << "\n" << run.err.toStdString();
        EXPECT_EQ(Status(), "signature 1E 97 02\n" + std::string(step.status)) << step.what;
    }
    ASSERT_EQ(Avrdude({"-U", "lfuse:r:lfuse.txt:h"}).code, 0);
    EXPECT_EQ(ReadText(Path("lfuse.txt")), "0x1f\n");

    // With EESAVE programmed, a chip erase keeps the EEPROM and takes flash and lock bits.
    const std::vector<std::uint8_t> settings = RandomBytes(kMega128.eepromSize, 23);
    WriteText(Path("settings.eep"), WholeHex(settings));
    ASSERT_EQ(Avrsim({"load", "eeprom", Path("settings.eep")}), 0) << m_err;
    WriteText(Path("program.hex"), SparseHex({{0x100, 0x12}}));
    ASSERT_EQ(Avrdude({"-U", "flash:w:program.hex:i", "-U", "lock:w:0xEA:m"}).code, 0);
    const Finished erase = Avrdude({"-e"});
    ASSERT_EQ(erase.code, 0) << erase.err.toStdString();
    const DeviceState erased = Device();
    EXPECT_EQ(erased.eeprom, settings);
    EXPECT_EQ(erased.flash, std::vector<std::uint8_t>(kMega128.flashSize, 0xFF));
    EXPECT_EQ(erased.FuseByteValue(FuseByte::Lock), 0xFF);
}

TEST_F(Stk500Server, ArmedFaultsFailAvrdudesRuns) {
    ASSERT_TRUE(Start().startsWith("serving"));
    ASSERT_EQ(Avrsim({"fault", "chip"}), 0);
    const Finished chip = Avrdude({});
    EXPECT_NE(chip.code, 0);
    EXPECT_TRUE(chip.err.contains("expected signature for ATmega128 is 1E 97 02"))
        << chip.err.toStdString();

    ASSERT_EQ(Avrsim({"fault", "connect"}), 0);
    // One sync attempt: avrdude waits for an answer for seconds each time.
    const Finished silent = Avrdude({"-x", "attempts=1"});
    EXPECT_NE(silent.code, 0);
    EXPECT_TRUE(silent.err.contains("not in sync")) << silent.err.toStdString();

    ASSERT_EQ(Avrsim({"fault", "none"}), 0);
    const Finished healthy = Avrdude({});
    EXPECT_EQ(healthy.code, 0) << healthy.err.toStdString();
    EXPECT_EQ(Status(), kFactoryStatus);
}

}  // namespace
