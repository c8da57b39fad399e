/*
 * Exercises the avrsim control command against the simulated mega128 through the fixture's
 * `Avrsim` and `Programmer` helpers. Covers status, dump, load and reset, persistent and counted
 * faults, delays, usage errors and damaged state files. Tests typically set up state through
 * avrsim, make programmer runs, then inspect exit codes, `m_out`, `m_err` or `Device()`.
 */
#include <QElapsedTimer>

#include "SimulatorFixture.h"
#include "hexfile/IntelHexReader.h"
#include "programmer-contract/ExitCodes.h"

namespace {

// Adds a write run whose fuse value differs on each call, so a run that gets through always
// changes the device.
class SimulatorAvrsim : public SimulatorTest {
protected:
    // A run that changes the device when it is let through.
    int WriteRun() {
        // Writes only the cksel field, with a fresh value each time, so comparing `Device()`
        // before and after shows whether the run took effect.
        return Programmer({"+mega128", "-ab", "-o6000", "-w", "-p1", "-fcksel=" + Next()});
    }
    // `m_value` is incremented before use, so the first call gives "1", the second "2", and the
    // sixteenth wraps to "0". Consecutive calls never repeat a digit.
    std::string Next() { return std::string(1, "0123456789ABCDEF"[++m_value % 16]); }
    int m_value = 0;
};

TEST_F(SimulatorAvrsim, StatusPrintsSignatureAndFuseBytes) {
    ASSERT_EQ(Avrsim({"status"}), 0);
    // The factory fuse bytes of a fresh device, before any run.
    EXPECT_EQ(m_out, "signature 1E 97 02\nlfuse 0xE1\nhfuse 0x99\nefuse 0xFD\nlock 0xFF\n");

    // Programs several fields and lock mode 2 in one run. Status still reads the bytes afterwards,
    // since it reports the stored state rather than what the lock lets through.
    ASSERT_EQ(Programmer({"+mega128", "-w", "-l2", "-fblev=0,cksel=a,ckopt=0,wdton=0,blb1=0"}),
              kSuccess);
    ASSERT_EQ(Avrsim({"status"}), 0);
    EXPECT_EQ(m_out, "signature 1E 97 02\nlfuse 0x6A\nhfuse 0x89\nefuse 0xFC\nlock 0xCC\n");
}

TEST_F(SimulatorAvrsim, LoadDumpAndReset) {
    // Only the first and last addresses of the 4096-byte EEPROM are given, so the dump shows
    // whether both ends were loaded.
    WriteText(Path("settings.eep"), SparseHex({{0, 0x11}, {4095, 0x22}}));
    // A write run before the load, so avrsim loads into a device that has already been written.
    ASSERT_EQ(Programmer({"+mega128", "-w", "-fsut=0"}), kSuccess);
    ASSERT_EQ(Avrsim({"load", "eeprom", Path("settings.eep")}), 0) << m_err;
    // Lock mode 2 is set after the load, to show that a dump ignores the lock bits.
    ASSERT_EQ(Programmer({"+mega128", "-w", "-l2"}), kSuccess);

    // A dump shows what the device holds, lock bits or not.
    ASSERT_EQ(Avrsim({"dump", "eeprom", Path("out.eep")}), 0);
    // Unlisted addresses stay at the erased value 0xFF after the load.
    std::vector<std::uint8_t> expected(4096, 0xFF);
    expected[0] = 0x11;
    expected[4095] = 0x22;
    EXPECT_EQ(ParseIntelHex(ReadText(Path("out.eep")), 4096).image.bytes, expected);
    ASSERT_EQ(Avrsim({"dump", "flash", Path("out.hex")}), 0);
    // A flash dump writes every one of the 128 KiB, including the 0xFF bytes.
    EXPECT_EQ(ParseIntelHex(ReadText(Path("out.hex")), 128 * 1024).image.UsedCount(), 128u * 1024);

    // Loading replaces the whole EEPROM; a bad file changes nothing.
    WriteText(Path("other.eep"), SparseHex({{7, 0x33}}));
    // Keeping only the first 20 characters leaves a file that cannot parse, so the load must be
    // rejected.
    WriteText(Path("bad.eep"), SparseHex({{7, 0x33}}).substr(0, 20));
    // A failed load exits with 1, not with the usage code 2.
    EXPECT_EQ(Avrsim({"load", "eeprom", Path("bad.eep")}), 1);
    EXPECT_EQ(Avrsim({"load", "eeprom", Path("missing.eep")}), 1);
    // Neither a truncated nor a missing file altered the EEPROM loaded before.
    EXPECT_EQ(Device().eeprom, expected);
    ASSERT_EQ(Avrsim({"load", "eeprom", Path("other.eep")}), 0);
    // The reload starts from all 0xFF, showing that bytes not in `other.eep`, such as 0 and 4095,
    // are cleared rather than kept.
    expected.assign(4096, 0xFF);
    expected[7] = 0x33;
    EXPECT_EQ(Device().eeprom, expected);

    // A fault is set before the reset, so the later `WriteRun` shows that the reset removed it as
    // well as the memory contents.
    ASSERT_EQ(Avrsim({"fault", "connect"}), 0);
    ASSERT_EQ(Avrsim({"reset"}), 0);
    // After the reset the device equals a freshly built mega128 state.
    EXPECT_TRUE(Device() == DeviceState(kMega128));
    EXPECT_EQ(WriteRun(), kSuccess) << "reset clears the fault";
}

TEST_F(SimulatorAvrsim, ConnectAndChipFaultsHoldUntilCleared) {
    // Each persistent fault is paired with the exit code the programmer must report while it is
    // set.
    for (const auto& [fault, code] :
         {std::pair{"connect", kNoConnection}, {"chip", kChipUnknown}}) {
        ASSERT_EQ(Avrsim({"fault", fault}), 0);
        const DeviceState before = Device();
        EXPECT_EQ(WriteRun(), code) << fault;
        EXPECT_EQ(WriteRun(), code) << fault;
        // Two refused runs left the device exactly as before, so a refused run never writes
        // anything.
        EXPECT_TRUE(Device() == before) << fault;
        ASSERT_EQ(Avrsim({"fault", "none"}), 0);
        // Only "fault none" lets runs through again.
        EXPECT_EQ(WriteRun(), kSuccess) << fault;
    }
}

TEST_F(SimulatorAvrsim, ExitFaultFailsTheChosenRunsOfAChain) {
    // Exit code 20 for two runs, after letting one through first.
    ASSERT_EQ(Avrsim({"fault", "exit", "20", "--runs", "2", "--skip", "1"}), 0);
    // A run rejected for its command line does not use up the skip.
    EXPECT_EQ(Programmer({"+mega128", "-p9"}), kBadCommand) << "a bad command does not count";
    // The one skipped run gets through and changes the device.
    EXPECT_EQ(WriteRun(), kSuccess);
    const DeviceState afterFirst = Device();
    EXPECT_EQ(WriteRun(), 20);
    EXPECT_EQ(WriteRun(), 20);
    // The two failed runs did not write, so the state from the first run is kept.
    EXPECT_TRUE(Device() == afterFirst);
    EXPECT_EQ(WriteRun(), kSuccess);
    EXPECT_EQ(WriteRun(), kSuccess);

    // With no `--runs` or `--skip`, only the very next run fails.
    ASSERT_EQ(Avrsim({"fault", "exit", "60"}), 0);  // one run, at once
    EXPECT_EQ(WriteRun(), 60);
    EXPECT_EQ(WriteRun(), kSuccess);
}

// The delay applies both to a run that gets through and to one refused by a connect fault.
TEST_F(SimulatorAvrsim, DelayMakesEveryRunTakeAtLeastThatLong) {
    ASSERT_EQ(Avrsim({"delay", "300"}), 0);
    for (const char* fault : {"none", "connect"}) {
        ASSERT_EQ(Avrsim({"fault", fault}), 0);
        QElapsedTimer timer;
        timer.start();
        WriteRun();
        EXPECT_GE(timer.elapsed(), 300) << fault;
    }
    ASSERT_EQ(Avrsim({"fault", "none"}), 0);
    // Resetting the delay to 0 and clearing the fault leaves runs working normally.
    ASSERT_EQ(Avrsim({"delay", "0"}), 0);
    EXPECT_EQ(WriteRun(), kSuccess);
}

TEST_F(SimulatorAvrsim, RejectsBadUsage) {
    // Each of these must exit with usage code 2 and point the user to `--help`. The cases include
    // an empty command, extra or missing words, unsupported memories, out-of-range exit codes 0
    // and 256, a zero run count, unknown options, and a repeated `serve-stk500` option.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"bogus"},
        {"status", "extra"},
        {"dump", "fuses", "x"},
        {"dump", "flash"},
        {"load", "flash", "x"},
        {"fault"},
        {"fault", "power"},
        {"fault", "exit"},
        {"fault", "exit", "0"},
        {"fault", "exit", "256"},
        {"fault", "exit", "20", "--runs", "0"},
        {"fault", "exit", "20", "--runs"},
        {"fault", "exit", "20", "--times", "2"},
        {"delay", "-5"},
        {"delay", "soon"},
        {"serve-stk500", "--protocol", "stk500v3", "port"},
        {"serve-stk500", "--protocol", "stk500v1", "--protocol", "stk500v2", "port"},
        {"serve-stk500", "--datasheet-timing", "--datasheet-timing", "port"},
        {"serve-stk500", "--fast", "port"},
    };
    for (const auto& args : cases) {
        // The message names the first word when there is one, so a failing case can be found.
        EXPECT_EQ(Avrsim(args), 2) << (args.empty() ? "" : args[0]);
        EXPECT_NE(m_err.find("--help"), std::string::npos);
    }
    // `--help` succeeds and must mention each command, option and environment variable listed
    // below.
    ASSERT_EQ(Avrsim({"--help"}), 0);
    for (const char* word : {"-!", "status", "reset", "dump", "load eeprom", "fault exit", "--runs",
                             "--skip", "fault none", "delay", "AVRSIM_DEVICE",
                             "--datasheet-timing"}) {
        EXPECT_NE(m_out.find(word), std::string::npos) << word;
    }
}

TEST_F(SimulatorAvrsim, DamagedStateIsReportedAndResetRepairsIt) {
    ASSERT_EQ(Avrsim({"status"}), 0);
    ASSERT_EQ(Programmer({"+mega128", "-w", "-fsut=0"}), kSuccess);
    // `device.bin` is the state file that the earlier write run left in the device directory.
    const std::string deviceFile = DeviceDir().toStdString() + "/device.bin";
    // Cutting the state to 1000 bytes makes it unreadable without removing it.
    WriteText(deviceFile, ReadText(deviceFile).substr(0, 1000));

    // The programmer refuses the run and tells the user to run "avrsim reset".
    EXPECT_EQ(Programmer({"+mega128", "-r"}), kNoConnection);
    EXPECT_NE(m_err.find("avrsim reset"), std::string::npos) << m_err;
    // Status also reports the damage, exiting with 1.
    EXPECT_EQ(Avrsim({"status"}), 1);
    // Neither the failed run nor status rewrote or removed the damaged file.
    EXPECT_EQ(ReadText(deviceFile).size(), 1000u) << "a damaged state is left for inspection";
    ASSERT_EQ(Avrsim({"reset"}), 0);
    EXPECT_EQ(Programmer({"+mega128", "-r"}), kSuccess);
}

// The state files are read as untrusted: whatever avrsim would never have written there ends
// every run with 40, naming the file, and never as a run that seems to fail or succeed.
TEST_F(SimulatorAvrsim, StateFilesHoldingWhatAvrsimNeverWritesAreDamage) {
    // `faults.txt` holds the fault and delay settings; its cases replace the whole file.
    const std::string faults = DeviceDir().toStdString() + "/faults.txt";
    const std::string device = DeviceDir().toStdString() + "/device.bin";
    // `file` is a reference to one of the two path strings above, so `&c.file == &device` picks
    // out the device case without comparing text.
    const struct {
        const char* what;
        const std::string& file;
        std::string content;  // appended to the device state, or the whole fault settings
    } cases[] = {
        {"exit code 0", faults, "fault exit 0 runs 1 skip 0\ndelay 0\n"},
        {"exit code 256", faults, "fault exit 256 runs 1 skip 0\ndelay 0\n"},
        {"negative exit code", faults, "fault exit -1 runs 1 skip 0\ndelay 0\n"},
        {"no runs", faults, "fault exit 10 runs 0 skip 0\ndelay 0\n"},
        {"negative skip", faults, "fault exit 10 runs 1 skip -2\ndelay 0\n"},
        {"delay past an hour", faults, "fault none\ndelay 3600001\n"},
        {"text after the delay", faults, "fault none\ndelay 0\nfault exit 10 runs 1 skip 0\n"},
        {"larger than it can be", faults, "fault none\ndelay 0\n" + std::string(1 << 20, ' ')},
        {"device state too large", device, std::string(1 << 20, '\xFF')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh state, so damage from the previous case cannot cause this
        // one's result.
        ASSERT_EQ(Avrsim({"reset"}), 0);
        // Device cases append to a valid state; fault cases replace the settings file outright.
        WriteText(c.file, &c.file == &device ? ReadText(device) + c.content : c.content);

        // The run must end with `kNoConnection` and name the damaged file.
        EXPECT_EQ(Programmer({"+mega128", "-r"}), kNoConnection);
        EXPECT_NE(m_err.find(c.file), std::string::npos) << m_err;
        // It must not look like an injected fault, nor write any listing to standard output.
        EXPECT_EQ(m_err.find("simulated failure"), std::string::npos) << m_err;
        EXPECT_EQ(m_out, "");
        // The damage persists, so a second run fails in the same way.
        EXPECT_EQ(Programmer({"+mega128", "-r"}), kNoConnection) << "every run";
        if (&c.file == &device) {
            // Only a damaged device state makes status fail; fault-file cases are not checked
            // here.
            EXPECT_EQ(Avrsim({"status"}), 1);
        }
    }
}

}  // namespace
