/*
 * Runs the avrsim STK500 server on a pseudo-terminal link in the scratch directory and drives it
 * with the real avrdude. It checks what reaches the stored device through avrsim status and
 * Device(). The Stk500Server fixture builds each avrdude command line from the current protocol
 * and port. UseProtocol replaces the served process, so it has to come before Start. Parameterised
 * tests repeat the memory, fuse and timing checks for both firmwares; their stk500v2 runs first
 * call avrdude with -B 10 so that later runs keep that SCK. A test that serves again stops the
 * running server before replacing it.
 */
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <optional>

#include "DeviceStore.h"
#include "ServedStk500.h"
#include "SimulatorFixture.h"
#include "hexfile/IntelHexReader.h"

namespace {

// What avrsim status prints for an untouched device; tests compare the whole text, so any change
// to the order or layout of the status output breaks them.
const std::string kFactoryStatus =
    "signature 1E 97 02\nlfuse 0xE1\nhfuse 0x99\nefuse 0xFD\nlock 0xFF\n";

// avrsim serve-stk500 in the scratch directory, and avrdude talking to it as Debian ships it.
class Stk500Server : public SimulatorTest {
protected:
    // A fatal assertion here ends the test before its body, so no test talks to the server without
    // avrdude.
    void SetUp() override {
        SimulatorTest::SetUp();
        m_avrdude = QStandardPaths::findExecutable("avrdude");
        ASSERT_FALSE(m_avrdude.isEmpty()) << "avrdude is missing; scripts/setup installs it";
    }
    // Returns what the server said on starting: the ready line, or its error text as the link test
    // shows.
    QString Start() { return m_server->Start(); }
    int Stop() { return m_server->Stop(); }

    // Every run gets -q twice, the m128 part, the current protocol, port and 115200 baud before
    // the test's own arguments, and runs in the scratch directory, so relative names like
    // program.hex land there.
    Finished Avrdude(const QStringList& args) {
        return Execute(
            m_avrdude,
            QStringList{"-q", "-q", "-p", "m128", "-c", m_protocol, "-P", m_port, "-b", "115200"} +
                args,
            QString::fromStdString(Path("")));
    }
    // Serves with the other firmware from now on, and the data sheet's times when asked.
    void UseProtocol(const QString& protocol, const QStringList& more = {}) {
        // Avrdude reads -c from this, so it has to change together with the server.
        m_protocol = protocol;
        // emplace replaces any earlier ServedStk500 object; the new one serves only after Start.
        m_server.emplace(AVRSIM_PATH, m_port, QStringList{"--protocol", protocol} + more);
    }
    std::string Status() {
        // A failed status call is reported, but the test goes on and compares whatever output is
        // left.
        EXPECT_EQ(Avrsim({"status"}), 0) << m_err;
        return m_out;
    }
    std::vector<std::uint8_t> ReadHex(const std::string& name, std::size_t size) {
        // size sets the image length, so the read-back compares as a vector of the whole memory.
        return ParseIntelHex(ReadText(Path(name)), size).image.bytes;
    }

    // The name holds a space; it goes to avrdude as a single list element after -P.
    const QString m_port = QString::fromStdString(Path("stk500 port"));
    QString m_avrdude;
    QString m_protocol = "stk500v1";
    // Built with the default stk500v1 arguments; UseProtocol replaces it for the other firmware or
    // extra flags.
    std::optional<ServedStk500> m_server{std::in_place, AVRSIM_PATH, m_port};
};

// What both firmwares must do alike.
class Stk500ServerOfEitherFirmware : public ::testing::WithParamInterface<const char*>,
                                     public Stk500Server {
protected:
    // The base SetUp runs first, so a missing avrdude stops the test before any server is set up.
    void SetUp() override {
        Stk500Server::SetUp();
        UseProtocol(GetParam());
    }
};

TEST_F(Stk500Server, ServesAvrdudeUntilStopped) {
    const QString ready = Start();
    const QString terminal = QFileInfo(m_port).symLinkTarget();
    // The port is a symbolic link to a pseudo-terminal, and the ready line names both the link and
    // its target.
    EXPECT_TRUE(terminal.startsWith("/dev/pts/")) << terminal.toStdString();
    ASSERT_EQ(ready.toStdString(),
              ("serving STK500 on " + m_port + " (" + terminal + ")").toStdString());
    const Finished run = Avrdude({});
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    // A factory status after a successful run shows avrdude's read-only session changed nothing,
    // and avrsim can open the store while the server keeps serving.
    EXPECT_EQ(Status(), kFactoryStatus) << "the device store is free between runs";
    const Finished again = Avrdude({});
    EXPECT_EQ(again.code, 0) << again.err.toStdString();

    // Stopping removes the link, so a third avrdude run fails to open the port.
    EXPECT_EQ(Stop(), 0);
    EXPECT_FALSE(QFileInfo::exists(m_port) || QFileInfo(m_port).isSymLink());
    const Finished stopped = Avrdude({});
    EXPECT_NE(stopped.code, 0);
    EXPECT_TRUE(stopped.err.contains("cannot open port")) << stopped.err.toStdString();
}

TEST_F(Stk500Server, ReplacesALinkButNothingElseAtItsPath) {
    // A dangling link left at the port path gets replaced by the server's own link.
    ASSERT_TRUE(QFile::link("/nonexistent/old-port", m_port));
    ASSERT_TRUE(Start().startsWith("serving STK500 on "));
    EXPECT_TRUE(QFileInfo(m_port).symLinkTarget().startsWith("/dev/pts/"));
    EXPECT_EQ(Stop(), 0);

    // A regular file at the port path makes the server refuse with exit code 1 and leaves the
    // file's content as it was.
    WriteText(m_port.toStdString(), "keep me");
    const QString said = Start();
    EXPECT_EQ(m_server->ExitCode(), 1);
    EXPECT_TRUE(said.contains("is no symbolic link")) << said.toStdString();
    EXPECT_EQ(ReadText(m_port.toStdString()), "keep me");
}

INSTANTIATE_TEST_SUITE_P(Firmwares, Stk500ServerOfEitherFirmware,
                         ::testing::Values("stk500v1", "stk500v2"));

TEST_P(Stk500ServerOfEitherFirmware, WritesAndReadsBothMemoriesThroughAvrdude) {
    ASSERT_TRUE(Start().startsWith("serving"));
    // The version 2 firmware keeps the SCK it was given, as the real one does.
    if (m_protocol == "stk500v2") {
        // A run with no -U only sets SCK, which later runs in this test keep.
        ASSERT_EQ(Avrdude({"-B", "10"}).code, 0);
    }
    std::vector<std::uint8_t> program = RandomBytes(kMega128.flashSize, 21);
    // With 0xF0 in byte 0, the later patch to 0x0F can only clear bits: 0xF0 AND 0x0F gives 0x00,
    // which is not the 0x0F avrdude asked for, so verification fails.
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
    // The device keeps the cleared result, 0x00, even though avrdude reported failure.
    EXPECT_EQ(Device().flash[0], 0x00);

    std::vector<std::uint8_t> settings = RandomBytes(kMega128.eepromSize, 22);
    WriteText(Path("old.eep"), WholeHex(settings));
    // The whole EEPROM is loaded through avrsim, so the expected image is this one with only the
    // three changed addresses overwritten.
    ASSERT_EQ(Avrsim({"load", "eeprom", Path("old.eep")}), 0) << m_err;
    const std::map<std::uint32_t, std::uint8_t> changes{{0x10, 0x11}, {0x11, 0x22}, {0xFFF, 0x33}};
    for (const auto& [address, value] : changes) settings[address] = value;
    WriteText(Path("changes.eep"), SparseHex(changes));
    // Only the addresses in the sparse file change; the rest of the loaded image must survive the
    // avrdude write.
    const Finished eeprom = Avrdude({"-U", "eeprom:w:changes.eep:i"});
    ASSERT_EQ(eeprom.code, 0) << eeprom.err.toStdString();
    EXPECT_EQ(Device().eeprom, settings);
    ASSERT_EQ(Avrdude({"-U", "eeprom:r:read back.eep:i"}).code, 0);
    EXPECT_EQ(ReadHex("read back.eep", kMega128.eepromSize), settings);
}

TEST_P(Stk500ServerOfEitherFirmware, FusesLocksAndEraseFollowTheChipsRules) {
    ASSERT_TRUE(Start().startsWith("serving"));
    // A new controller's 1 MHz is too slow for the version 2 firmware's first SCK.
    if (m_protocol == "stk500v2") {
        ASSERT_EQ(Avrdude({"-B", "10"}).code, 0);
    }
    // Each step gives avrdude's arguments, whether the run must succeed, and the full status after
    // it; a failing step repeats the previous status, so a refused write must leave every byte
    // untouched.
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
        // Only success or failure is compared, not avrdude's exit code itself.
        EXPECT_EQ(run.code == 0, step.succeeds) << step.what << "\n" << run.err.toStdString();
        EXPECT_EQ(Status(), "signature 1E 97 02\n" + std::string(step.status)) << step.what;
    }
    // avrdude's h format writes lowercase hex with a newline, hence "0x1f\n" for the 0x1F written
    // in the first step.
    ASSERT_EQ(Avrdude({"-U", "lfuse:r:lfuse.txt:h"}).code, 0);
    EXPECT_EQ(ReadText(Path("lfuse.txt")), "0x1f\n");

    // With EESAVE programmed, a chip erase keeps the EEPROM and takes flash and lock bits.
    const std::vector<std::uint8_t> settings = RandomBytes(kMega128.eepromSize, 23);
    WriteText(Path("settings.eep"), WholeHex(settings));
    ASSERT_EQ(Avrsim({"load", "eeprom", Path("settings.eep")}), 0) << m_err;
    WriteText(Path("program.hex"), SparseHex({{0x100, 0x12}}));
    // Flash and lock are written in one avrdude run, so the erase that follows has both to undo.
    ASSERT_EQ(Avrdude({"-U", "flash:w:program.hex:i", "-U", "lock:w:0xEA:m"}).code, 0);
    const Finished erase = Avrdude({"-e"});
    ASSERT_EQ(erase.code, 0) << erase.err.toStdString();
    const DeviceState erased = Device();
    EXPECT_EQ(erased.eeprom, settings);
    // The erase fills every flash byte with 0xFF and sets the lock byte back to 0xFF, while the
    // EEPROM loaded before stays.
    EXPECT_EQ(erased.flash, std::vector<std::uint8_t>(kMega128.flashSize, 0xFF));
    EXPECT_EQ(erased.FuseByteValue(FuseByte::Lock), 0xFF);
}

TEST_F(Stk500Server, ArmedFaultsFailAvrdudesRuns) {
    ASSERT_TRUE(Start().startsWith("serving"));
    // With the chip fault armed, avrdude still connects but sees a signature other than the
    // expected one.
    ASSERT_EQ(Avrsim({"fault", "chip"}), 0);
    const Finished chip = Avrdude({});
    EXPECT_NE(chip.code, 0);
    EXPECT_TRUE(chip.err.contains("expected signature for ATmega128 is 1E 97 02"))
        << chip.err.toStdString();

    // With the connect fault, the server gives no answer, and avrdude reports it is not in sync.
    ASSERT_EQ(Avrsim({"fault", "connect"}), 0);
    // One sync attempt: avrdude waits for an answer for seconds each time.
    const Finished silent = Avrdude({"-x", "attempts=1"});
    EXPECT_NE(silent.code, 0);
    EXPECT_TRUE(silent.err.contains("not in sync")) << silent.err.toStdString();

    // Disarming the faults restores normal runs, and the factory status shows the faults changed
    // nothing stored.
    ASSERT_EQ(Avrsim({"fault", "none"}), 0);
    const Finished healthy = Avrdude({});
    EXPECT_EQ(healthy.code, 0) << healthy.err.toStdString();
    EXPECT_EQ(Status(), kFactoryStatus);
}

// A controller answers only while SCK is below a quarter of the clock its fuses select, for the
// SCK each firmware gives: avrdude's -B for version 2 (375 kHz until set), 166 kHz for version 1.
TEST_F(Stk500Server, TheControllerAnswersOnlyBelowAQuarterOfItsClock) {
    // Each case gives the firmware, the low fuse saved before serving, an optional avrsim clock
    // command, the avrdude -B arguments, and whether the controller must answer.
    const struct {
        const char* what;
        const char* protocol;
        std::uint8_t lfuse;
        std::vector<std::string> clock;  // an avrsim clock command, if any
        QStringList bitclock;
        bool answers;
    } cases[] = {
        {"a new controller at the first SCK", "stk500v2", 0xE1, {}, {}, false},
        {"a new controller at avrdude's -B 10 (57.6 kHz)",
         "stk500v2",
         0xE1,
         {},
         {"-B", "10"},
         true},
        {"a new controller at -B 4 (115.2 kHz)", "stk500v2", 0xE1, {}, {"-B", "4"}, true},
        {"a new controller at -B 1 (460.8 kHz)", "stk500v2", 0xE1, {}, {"-B", "1"}, false},
        {"the 4 MHz RC oscillator at the first SCK", "stk500v2", 0xE3, {}, {}, true},
        {"the board's crystal", "stk500v2", 0xFF, {}, {}, true},
        {"a crystal of 1 MHz", "stk500v2", 0xFF, {"clock", "crystal", "1000000"}, {}, false},
        {"an external clock that is missing", "stk500v2", 0xE0, {}, {"-B", "100"}, false},
        {"an external clock of 8 MHz",
         "stk500v2",
         0xE0,
         {"clock", "external", "8000000"},
         {},
         true},
        {"a new controller on version 1", "stk500v1", 0xE1, {}, {}, true},
        {"no clock on version 1", "stk500v1", 0xE0, {}, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from avrsim reset, then applies its own clock command if it has one.
        ASSERT_EQ(Avrsim({"reset"}), 0) << m_err;
        if (!c.clock.empty()) {
            ASSERT_EQ(Avrsim(c.clock), 0) << m_err;
        }
        // A device whose low fuse is the only change goes straight into the store before this
        // case's server starts.
        DeviceState device(kMega128);
        device.SetFuseByte(FuseByte::Low, c.lfuse);
        DeviceStore(DeviceDir().toStdString(), kMega128).SaveDevice(device);
        // The firmware differs between cases, so every case builds a new server; the Stop at the
        // loop's end comes before the next replacement.
        UseProtocol(c.protocol);
        ASSERT_TRUE(Start().startsWith("serving"));

        // Reading lfuse to "-" prints it on standard output, for example "0xe1\n" for 0xE1, which
        // the answering branch compares.
        const Finished run = Avrdude(c.bitclock + QStringList{"-U", "lfuse:r:-:h"});
        EXPECT_EQ(run.code == 0, c.answers) << run.err.toStdString();
        if (c.answers) {
            EXPECT_EQ(run.out.toStdString(), QString::asprintf("0x%02x\n", c.lfuse).toStdString());
        } else {
            // What avrdude says of a controller that cannot follow SCK: the version 2 firmware
            // finds no echo of programming enable; on version 1 the signature is garbage.
            EXPECT_TRUE(run.err.contains("initialization failed") ||
                        run.err.contains("Invalid device signature"))
                << run.err.toStdString();
        }
        EXPECT_EQ(Stop(), 0);
    }
}

}  // namespace

// A lower bound only: the writes must cost at least the data sheet's times, however fast the
// machine; how close a run comes to the real programmer's is the benchmark's business.
TEST_P(Stk500ServerOfEitherFirmware, DatasheetTimingMakesWritesTakeTheChipsTime) {
    // The timing flag goes only to this server, so the other tests run without the data sheet's
    // delays.
    UseProtocol(GetParam(), {"--datasheet-timing"});
    ASSERT_TRUE(Start().startsWith("serving"));
    if (m_protocol == "stk500v2") {
        ASSERT_EQ(Avrdude({"-B", "10"}).code, 0);
    }
    std::map<std::uint32_t, std::uint8_t> settings;
    // Forty EEPROM bytes at addresses 0 to 39, holding 0x40 to 0x67.
    for (std::uint32_t address = 0; address < 40; ++address) settings[address] = 0x40 + address;
    WriteText(Path("settings.eep"), SparseHex(settings));
    // Exactly four flash pages of 0x5A, matching the four page writes counted below.
    std::vector<std::uint8_t> program(4 * kMega128.flashPageSize, 0x5A);
    WriteText(Path("program.hex"), WholeHex(program));

    QElapsedTimer timer;
    timer.start();
    // -V skips verification, so the measured time covers the erase, the writes and the line
    // transfer, not read-backs.
    const Finished write = Avrdude({"-V", "-e", "-U", "flash:w:program.hex:i", "-U",
                                    "eeprom:w:settings.eep:i", "-U", "lock:w:0xfe:m"});
    const qint64 elapsed = timer.elapsed();
    ASSERT_EQ(write.code, 0) << write.err.toStdString();
    // Chip erase 9 ms, 4 flash pages of 4.5 ms, 40 EEPROM bytes of 9 ms, the lock byte 4.5 ms;
    // the flash alone is 1 KiB on the line, about 89 ms at 115200 baud.
    EXPECT_GE(elapsed, 9 + 4 * 4.5 + 40 * 9 + 4.5 + 89);
    const DeviceState device = Device();
    // Only the program's length at the start of flash is compared; the rest comes from the erase.
    EXPECT_TRUE(std::equal(program.begin(), program.end(), device.flash.begin()));
    for (const auto& [address, value] : settings) EXPECT_EQ(device.eeprom[address], value);
    EXPECT_EQ(device.FuseByteValue(FuseByte::Lock), 0xFE);
}
