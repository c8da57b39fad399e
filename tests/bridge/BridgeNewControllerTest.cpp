// The bridge through the real avrdude and the simulated STK500 with its version 2 firmware,
// whose SCK avrdude sets: a factory-new controller on its 1 MHz RC oscillator, a clock set too
// fast, and a programmer that dies mid-write.

#include <signal.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include "DeviceStore.h"
#include "ServedStk500.h"
#include "SimulatorFixture.h"
#include "programmer-contract/ExitCodes.h"

namespace {

// Each test starts from a reset simulator, a served programmer on a port path that contains a
// space, the bridge linked into work, and a configuration naming that programmer and port.
class BridgeOnANewController : public SimulatorTest {
protected:
    void SetUp() override {
        SimulatorTest::SetUp();
        ASSERT_FALSE(QStandardPaths::findExecutable("avrdude").isEmpty())
            << "avrdude is missing; scripts/setup installs it";
        ASSERT_TRUE(QDir().mkpath(m_work));
        // The reset controller is the one the first test expects to answer only at the slow clock.
        ASSERT_EQ(Avrsim({"reset"}), 0) << m_err;
        // The server must announce itself before any bridge run can reach it.
        ASSERT_TRUE(m_server.Start().startsWith("serving STK500 on"));
        ASSERT_TRUE(QFile::link(BRIDGE_PATH, m_work + "/avreal32.exe"));
        WriteConfig("");
    }

    void TearDown() override {
        // The server is stopped before the base fixture tears down the simulator it serves.
        m_server.Stop();
        SimulatorTest::TearDown();
    }

    // Rewrites the whole file each time: `more` appends lines, and an empty string restores the
    // base configuration.
    void WriteConfig(const std::string& more) {
        WriteText(Work("avreal.conf"),
                  "programmer = stk500v2\nport1 = " + m_port.toStdString() + "\n" + more);
    }
    Finished Bridge(const QStringList& args) {
        return Execute(m_work + "/avreal32.exe", args, m_work);
    }
    std::string Work(const std::string& name) const { return m_work.toStdString() + "/" + name; }
    // Returns m_out, which the Avrsim call fills with the simulator's status text.
    std::string Status() {
        EXPECT_EQ(Avrsim({"status"}), 0) << m_err;
        return m_out;
    }

    const QString m_work = QString::fromStdString(Path("work"));
    const QString m_port = QString::fromStdString(Path("stk500v2 port"));
    ServedStk500 m_server{AVRSIM_PATH, m_port, {"--protocol", "stk500v2"}};
};

const char* const kSlowClock = "trying again with a slow clock";

TEST_F(BridgeOnANewController, IsReachedAtTheSlowClockAndUpdatedAsAnyOther) {
    // The first read only succeeds after the retry at the slow clock, and the error text shows it.
    const Finished read = Bridge({"+mega128", "-ab", "-o6000", "-r", "-p1", "-dsaved.eep"});
    ASSERT_EQ(read.code, kSuccess) << read.err.toStdString();
    EXPECT_TRUE(read.err.contains(kSlowClock)) << read.err.toStdString();

    // The update's fuse run selects the board's crystal.
    const Finished fuses = Bridge({"+mega128", "-e", "-w", "-v", "-p1",
                                   "-fsut=1,boden=0,blev=0,ocden=1,cksel=F,jtagen=1,ckopt=0,"
                                   "eesv=1,bsiz=3,brst=1,m103c=1,wdton=1"});
    ASSERT_EQ(fuses.code, kSuccess) << fuses.err.toStdString();
    // These are the bytes BridgeProgramTest expects the fake avrdude to be told to write for the
    // same -f text: hfuse 0xCF, lfuse 0x1F, efuse 0xFF.
    EXPECT_EQ(Status(), "signature 1E 97 02\nlfuse 0x1F\nhfuse 0xCF\nefuse 0xFF\nlock 0xFF\n");
    // The bytes at 0, 1 and 0x1FFFF reach from the start to the last byte of the 128 KiB flash.
    WriteText(Work("program.hex"), SparseHex({{0, 0x0C}, {1, 0x94}, {0x1FFFF, 0x55}}));
    const Finished program = Bridge({"+mega128", "-w", "-v", "-p1", "-cprogram.hex"});
    ASSERT_EQ(program.code, kSuccess) << program.err.toStdString();
    EXPECT_EQ(Device().flash[1], 0x94);
    EXPECT_EQ(Device().flash[0x1FFFF], 0x55);
}

TEST_F(BridgeOnANewController, ABitclockTooFastForItEndsWith40AndIsNotRetried) {
    // A set bitclock is the only clock tried, so no retry happens and no EEPROM file is created.
    WriteConfig("bitclock = 1\n");  // avrdude's -B 1: 460.8 kHz on an STK500
    const Finished read = Bridge({"+mega128", "-r", "-p1", "-dsaved.eep"});
    EXPECT_EQ(read.code, kNoConnection) << read.err.toStdString();
    EXPECT_FALSE(read.err.contains(kSlowClock)) << read.err.toStdString();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Work("saved.eep"))));

    // Another chip that answers, here on its crystal, is no reason to try a slower clock.
    WriteConfig("");
    DeviceState onCrystal(kMega128);
    onCrystal.SetFuseByte(FuseByte::Low, 0xFF);
    // A chip whose low fuse is 0xFF, stored before the chip fault is injected, answers but is
    // refused as unknown, with no slow-clock retry.
    DeviceStore(DeviceDir().toStdString(), kMega128).SaveDevice(onCrystal);
    ASSERT_EQ(Avrsim({"fault", "chip"}), 0) << m_err;
    const Finished chip = Bridge({"+mega128", "-r", "-p1", "-dsaved.eep"});
    EXPECT_EQ(chip.code, kChipUnknown) << chip.err.toStdString();
    EXPECT_FALSE(chip.err.contains(kSlowClock)) << chip.err.toStdString();
}

// avrdude 7.1 spins without end, printing nothing, on a serial line whose programmer is gone;
// the bridge ends it after the stall time. The controller keeps the pages written before.
TEST_F(BridgeOnANewController, AProgrammerKilledMidWriteEndsTheRunAfterTheStallAndKeepsItsPages) {
    WriteConfig("stall = 2\n");
    // Random bytes fill the whole flash, so a page matches only if it was really written.
    const std::vector<std::uint8_t> program = RandomBytes(kMega128.flashSize, 7);
    WriteText(Work("program.hex"), WholeHex(program));
    const std::string deviceFile = DeviceDir().toStdString() + "/device.bin";
    // Counts the leading 256-byte steps of flash that equal the program. It returns 0 while the
    // device file cannot be decoded.
    const auto written = [&] {
        const std::optional<DeviceState> device = DecodeDeviceState(ReadText(deviceFile), kMega128);
        if (!device) return std::size_t{0};
        std::size_t pages = 0;
        while (pages * 256 < program.size() &&
               std::equal(program.begin() + pages * 256, program.begin() + (pages + 1) * 256,
                          device->flash.begin() + pages * 256))
            ++pages;
        return pages;
    };

    QProcess bridge;
    bridge.setWorkingDirectory(m_work);
    bridge.start(m_work + "/avreal32.exe", {"+mega128", "-e", "-w", "-v", "-p1", "-cprogram.hex"});
    QElapsedTimer waited;
    waited.start();
    while (written() == 0 && waited.elapsed() < 60000) QThread::msleep(5);
    ASSERT_GT(written(), 0u) << "no page was written";
    // Killing the server mid-write and restarting the timer makes the elapsed time run from the
    // kill to the bridge's end.
    m_server.Kill();
    waited.restart();

    ASSERT_TRUE(bridge.waitForFinished(30000)) << "avrdude was not ended";
    // With stall = 2, the run should end well within 15 s of the kill.
    EXPECT_LT(waited.elapsed(), 15000);
    EXPECT_EQ(bridge.exitCode(), kNoConnection);
    const QString err = QString::fromUtf8(bridge.readAllStandardError());
    EXPECT_TRUE(err.contains("avrdude printed nothing for 2 s")) << err.toStdString();

    const std::size_t kept = written();
    EXPECT_GT(kept, 0u);
    // Fewer pages than the whole program shows the write was really cut.
    EXPECT_LT(kept, program.size() / 256) << "the write was not cut";
    const DeviceState device = *DecodeDeviceState(ReadText(deviceFile), kMega128);
    // The page at index kept may be partly written, so the blank check starts one page after it.
    EXPECT_TRUE(std::all_of(device.flash.begin() + (kept + 1) * 256, device.flash.end(),
                            [](std::uint8_t b) { return b == 0xFF; }))
        << "pages past the cut are blank";
}

}  // namespace
