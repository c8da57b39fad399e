/*
 * Runs the simulated programmer with full command lines against the mega128 state kept by
 * SimulatorTest. Each test checks the exit code, standard output and error, files written, and
 * `Device()` afterwards. Covers verify results, the order of erase, write, verify, lock and read
 * within a run, file failures, output file handling, overlapping records, bad commands, the fuse
 * listing, and the detailed report.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <functional>

#include "SimulatorFixture.h"
#include "hexfile/IntelHexReader.h"
#include "programmer-contract/ExitCodes.h"

namespace {

using Args = std::vector<std::string>;

class SimulatorProgrammerRun : public SimulatorTest {
protected:
    // Prepends target mega128, adapter 'b', a 6000 kHz clock and port 1 to the given options.
    Args Line(std::initializer_list<std::string> options) const {
        Args args{"+mega128", "-ab", "-o6000", "-p1"};
        args.insert(args.end(), options);
        return args;
    }
    // For example, `('c', "p.hex")` gives "-c" followed by the file's path in the test directory.
    // Flash files use 'c' and EEPROM files 'd'.
    std::string FileOption(char letter, const std::string& name) const {
        return std::string("-") + letter + Path(name);
    }
};

// Each case prepares the device with runs that must succeed, then makes one run.
TEST_F(SimulatorProgrammerRun, VerifyReportsWhatTheDeviceDidNotTake) {
    WriteText(Path("0f.hex"), SparseHex({{0x100, 0x0F}}));
    WriteText(Path("f0.hex"), SparseHex({{0x100, 0xF0}}));
    WriteText(Path("e.eep"), SparseHex({{0x10, 0x42}}));
    const struct {
        const char* what;
        std::vector<Args> setup;
        Args run;
        int code;
        // Runs on the device after the case's run, whether it succeeded or failed.
        std::function<void(const DeviceState&)> check;
    } cases[] = {
        {"flash not erased, verified",
         {Line({"-w", FileOption('c', "0f.hex")})},
         Line({"-w", "-v", FileOption('c', "f0.hex")}),
         kVerifyFailed,
         [](const DeviceState& d) { EXPECT_EQ(d.flash[0x100], 0x0F); }},
        {"flash not erased, not verified: the bits are ANDed",
         {Line({"-w", FileOption('c', "0f.hex")})},
         Line({"-w", FileOption('c', "f0.hex")}),
         kSuccess,
         [](const DeviceState& d) { EXPECT_EQ(d.flash[0x100], 0x00); }},
        {"flash erased first in the same run",
         {Line({"-w", FileOption('c', "0f.hex")})},
         Line({"-e", "-w", "-v", FileOption('c', "f0.hex")}),
         kSuccess,
         [](const DeviceState& d) { EXPECT_EQ(d.flash[0x100], 0xF0); }},
        {"lock field asks to erase a programmed bit",
         {Line({"-w", "-fblb0=0"})},
         Line({"-w", "-v", "-fblb0=3"}),
         kVerifyFailed,
         [](const DeviceState& d) { EXPECT_EQ(d.FuseByteValue(FuseByte::Lock), 0xF3); }},
        {"lock mode 1 forbids writing, verified",
         {Line({"-l1"})},
         Line({"-w", "-v", FileOption('d', "e.eep")}),
         kVerifyFailed,
         [](const DeviceState& d) { EXPECT_EQ(d.eeprom[0x10], 0xFF); }},
        {"lock mode 1 forbids writing, not verified",
         {Line({"-l1"})},
         Line({"-w", FileOption('c', "0f.hex")}),
         kSuccess,
         [](const DeviceState& d) { EXPECT_EQ(d.flash[0x100], 0xFF); }},
        {"lock mode 2 forbids verifying",
         {Line({"-w", FileOption('d', "e.eep")}), Line({"-l2"})},
         Line({"-w", "-v", FileOption('d', "e.eep")}),
         kVerifyFailed,
         [](const DeviceState& d) { EXPECT_EQ(d.FuseByteValue(FuseByte::Lock), 0xFC); }},
        {"lock mode is set after the verify of its own run",
         {},
         Line({"-w", "-v", "-l2", FileOption('c', "0f.hex")}),
         kSuccess,
         [](const DeviceState& d) {
             // Verify runs before the lock is applied, so it still reads the written 0x0F and
             // passes.
             EXPECT_EQ(d.flash[0x100], 0x0F);
             EXPECT_EQ(d.FuseByteValue(FuseByte::Lock), 0xFC);
         }},
        {"lock field ANDed into the lock byte, verified",
         {Line({"-w", "-fblb0=2"})},
         Line({"-w", "-v", "-fblb0=1"}),
         kVerifyFailed,
         [](const DeviceState& d) { EXPECT_EQ(d.FuseByteValue(FuseByte::Lock), 0xFB); }},
        {"lock field ANDed into the lock byte, not verified",
         {Line({"-w", "-fblb0=2"})},
         Line({"-w", "-fblb0=1"}),
         kSuccess,
         [](const DeviceState& d) { EXPECT_EQ(d.FuseByteValue(FuseByte::Lock), 0xF3); }},
        {"fuses locked by lock mode 1, verified",
         {Line({"-l1"})},
         Line({"-w", "-v", "-fcksel=4,bsiz=2"}),
         kVerifyFailed,
         [](const DeviceState& d) {
             EXPECT_EQ(d.FuseByteValue(FuseByte::Low), 0xE1);
             EXPECT_EQ(d.FuseByteValue(FuseByte::High), 0x99);
         }},
        {"fuses locked by lock mode 1, not verified",
         {Line({"-l1"})},
         Line({"-w", "-fcksel=4,bsiz=2,blb1=0"}),
         kSuccess,
         [](const DeviceState& d) {
             EXPECT_EQ(d.FuseByteValue(FuseByte::Low), 0xE1);
             EXPECT_EQ(d.FuseByteValue(FuseByte::Lock), 0xCE);
         }},
        {"fuses written after the erase of their own run under lock mode 2",
         {Line({"-l2"})},
         Line({"-e", "-w", "-v", "-fcksel=4,bsiz=2"}),
         kSuccess,
         [](const DeviceState& d) {
             // Within one run the erase clears lock mode 2 first, so the fuses are written and the
             // lock byte reads 0xFF.
             EXPECT_EQ(d.FuseByteValue(FuseByte::Low), 0xE4);
             EXPECT_EQ(d.FuseByteValue(FuseByte::Lock), 0xFF);
         }},
    };
    // Each case gets a fresh device, its setup runs, then the run under test.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The reset makes each case independent of the ones before it.
        ASSERT_EQ(Avrsim({"reset"}), 0);
        for (const Args& setup : c.setup) ASSERT_EQ(Programmer(setup), kSuccess) << m_err;
        const DeviceState before = Device();
        EXPECT_EQ(Programmer(c.run), c.code) << m_err;
        // Any failing run must leave the device exactly as it was, even one that failed only at
        // verify.
        if (c.code != kSuccess) {
            EXPECT_TRUE(Device() == before) << "a failed run changed the device";
        }
        c.check(Device());
    }
}

TEST_F(SimulatorProgrammerRun, ReadComesLastAndHidesMemoriesUnderLockMode2) {
    WriteText(Path("p.hex"), SparseHex({{0x1FFFE, 0x12}}));
    // The program's last byte, 0x1FFFE, is written so the read below can find it.
    ASSERT_EQ(Programmer(Line({"-w", FileOption('c', "p.hex")})), kSuccess);

    ASSERT_EQ(Programmer(Line({"-r", FileOption('c', "before.hex")})), kSuccess) << m_err;
    // A read writes every flash byte, not just the programmed one.
    const MemoryImage read = ParseIntelHex(ReadText(Path("before.hex")), kMega128.flashSize).image;
    EXPECT_EQ(read.UsedCount(), kMega128.flashSize);
    EXPECT_EQ(read.bytes[0x1FFFE], 0x12);

    // Lock mode 2 and a read in the same run: the read comes after the lock, so both memories come
    // back as all 0xFF.
    ASSERT_EQ(
        Programmer(Line({"-l2", "-r", FileOption('c', "after.hex"), FileOption('d', "after.eep")})),
        kSuccess);
    EXPECT_EQ(ParseIntelHex(ReadText(Path("after.hex")), kMega128.flashSize).image.bytes,
              std::vector<std::uint8_t>(kMega128.flashSize, 0xFF));
    EXPECT_EQ(ParseIntelHex(ReadText(Path("after.eep")), kMega128.eepromSize).image.bytes,
              std::vector<std::uint8_t>(kMega128.eepromSize, 0xFF));
    // The memory itself still holds the programmed byte.
    EXPECT_EQ(Device().flash[0x1FFFE], 0x12);
}

// Each case must end with `kFileFailed`, print an error, print no listing, and leave the device
// untouched. This holds even though the cases also ask for erase and fuse writes.
TEST_F(SimulatorProgrammerRun, FileFailuresEndWith50AndChangeNothing) {
    WriteText(Path("good.hex"), SparseHex({{0, 0x00}}));
    WriteText(Path("bad.hex"), ":0100000011EF\n:00000001FF\n");
    // Address 4096 is one past the end of the 4 KiB EEPROM.
    WriteText(Path("big.eep"), SparseHex({{4096, 0x00}}));
    // Used by the last case to show that an output file is not touched when an input file fails.
    WriteText(Path("kept.eep"), "earlier settings");
    QDir(QString::fromStdString(Path("adir"))).mkpath(".");
    const struct {
        const char* what;
        Args run;
    } cases[] = {
        {"missing image", Line({"-e", "-w", "-fsut=0", FileOption('c', "missing.hex")})},
        {"malformed image", Line({"-e", "-w", "-fsut=0", FileOption('c', "bad.hex")})},
        {"image beyond the EEPROM", Line({"-e", "-w", "-fsut=0", FileOption('d', "big.eep")})},
        {"image is a directory", Line({"-e", "-w", "-fsut=0", FileOption('c', "adir")})},
        {"output in a missing directory",
         Line({"-e", "-w", "-fsut=0", "-r", FileOption('c', "no/such/dir/x.hex")})},
        {"output is a directory", Line({"-e", "-w", "-fsut=0", "-r", FileOption('c', "adir")})},
        {"bad flash input, existing settings output",
         Line({"-w", "-r", FileOption('c', "bad.hex"), FileOption('d', "kept.eep")})},
    };
    // A known device state to compare against after every failing case.
    ASSERT_EQ(Programmer(Line({"-w", FileOption('c', "good.hex")})), kSuccess);
    const DeviceState before = Device();
    for (const auto& c : cases) {
        EXPECT_EQ(Programmer(c.run), kFileFailed) << c.what;
        EXPECT_NE(m_err.find("error: "), std::string::npos) << c.what;
        EXPECT_EQ(m_out, "") << c.what << ": no listing after a failure";
        EXPECT_TRUE(Device() == before) << c.what;
    }
    EXPECT_EQ(ReadText(Path("kept.eep")), "earlier settings");
    // No staging file containing "avrsim" may remain after any failure.
    EXPECT_EQ(QDir(QString::fromStdString(Path(""))).entryList({"*avrsim*"}, QDir::Files),
              QStringList())
        << "no staged file is left behind";
}

// A file the run writes is staged under a name no other file has, keeps the mode of the file
// it replaces, and a symbolic link is written through, not replaced.
TEST_F(SimulatorProgrammerRun, OutputFilesKeepTheirModeTheirLinksAndTheirNeighbours) {
    // The existing output, with mode 0640, which the replacement must keep.
    WriteText(Path("out.hex"), "earlier program");
    ASSERT_EQ(::chmod(Path("out.hex").c_str(), 0640), 0);
    // A user's file already carries the staging-style name, so the run must stage under some other
    // name and leave this one alone.
    WriteText(Path("out.hex.avrsim-new"), "a file of the user's");
    QDir(QString::fromStdString(Path("saved"))).mkpath(".");
    WriteText(Path("saved/real.eep"), "earlier settings");
    // A relative link into `saved`; the run must write through it to `real.eep`.
    ASSERT_EQ(::symlink("saved/real.eep", Path("link.eep").c_str()), 0);

    ASSERT_EQ(Programmer(Line({"-r", FileOption('c', "out.hex"), FileOption('d', "link.eep")})),
              kSuccess)
        << m_err;

    struct stat info;
    ASSERT_EQ(::stat(Path("out.hex").c_str(), &info), 0);
    // Only the permission bits are compared, and they must still be 0640.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(ParseIntelHex(ReadText(Path("out.hex")), kMega128.flashSize).image.UsedCount(),
              kMega128.flashSize);
    EXPECT_EQ(ReadText(Path("out.hex.avrsim-new")), "a file of the user's");
    ASSERT_EQ(::lstat(Path("link.eep").c_str(), &info), 0);
    // `lstat` looks at the link itself, which must still be a link and not a regular file.
    EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link was replaced";
    EXPECT_EQ(
        ParseIntelHex(ReadText(Path("saved/real.eep")), kMega128.eepromSize).image.UsedCount(),
        kMega128.eepromSize);
    // The user's file is the only "avrsim-" name left in the directory.
    EXPECT_EQ(QDir(QString::fromStdString(Path(""))).entryList({"*avrsim-*"}, QDir::Files),
              QStringList({"out.hex.avrsim-new"}));
}

TEST_F(SimulatorProgrammerRun, OverlappingRecordsAreWrittenTheLaterWinningWithAWarning) {
    WriteText(Path("twice.hex"), ":020010001122BB\n:0100110033BB\n:00000001FF\n");
    ASSERT_EQ(Programmer(Line({"-e", "-w", "-v", FileOption('c', "twice.hex")})), kSuccess);
    EXPECT_NE(m_err.find("warning: '" + Path("twice.hex") +
                         "' gives 1 byte(s) more than once, first at 0x00011 on line 2"),
              std::string::npos)
        << m_err;
    // The later record wins at 0x11, while 0x10 keeps the first record's value.
    EXPECT_EQ(Device().flash[0x10], 0x11);
    EXPECT_EQ(Device().flash[0x11], 0x33);
}

// Each command is rejected before the device is touched: one has no target, one has port 4, and
// one has an out-of-range sut.
TEST_F(SimulatorProgrammerRun, BadCommandEndsWith70BeforeTouchingTheDevice) {
    EXPECT_EQ(Programmer({"-ab", "-r", "-p1"}), kBadCommand);
    EXPECT_EQ(Programmer({"+mega128", "-w", "-p4", "-fsut=0"}), kBadCommand);
    EXPECT_EQ(Programmer({"+mega128", "-w", "-fsut=9"}), kBadCommand);
    EXPECT_NE(m_err.find("error: "), std::string::npos);
    // Rejected commands do not even create the device directory.
    EXPECT_FALSE(QDir(DeviceDir()).exists());
}

// The application reads each value at a fixed column behind the name, and parses
// every line the run prints on standard output.
TEST_F(SimulatorProgrammerRun, ListingIsAloneOnStandardOutputInItsFixedColumns) {
    // Sets a mix of fields, so the listing below shows programmed and unprogrammed values side by
    // side.
    ASSERT_EQ(Programmer(Line({"-w", "-fsut=1,boden=0,blev=0,cksel=a,bsiz=2,blb1=1"})), kSuccess);
    // A read with `-!` prints the listing on standard output.
    ASSERT_EQ(Programmer(Line({"-r", "-!", "-dn.dat"})), kSuccess);
    // Each line is a space, the upper-case name, " = " and one hex digit, e.g. " CKSEL = A".
    EXPECT_EQ(m_out,
              " BLEV = 0\n EESV = 1\n WDTON = 1\n BODEN = 0\n M103C = 0\n OCDEN = 1\n JTAGEN = 0\n"
              " CKOPT = 1\n BRST = 1\n SUT = 1\n BLB0 = 3\n BLB1 = 1\n BSIZ = 2\n CKSEL = A\n");
    // Standard error must not contain any listing name, so a listing cannot be read from the wrong
    // stream.
    EXPECT_FALSE(CarriesListingName(m_err)) << m_err;

    // The program's own texts never carry the names, whatever the run reports.
    WriteText(Path("bad.hex"), ":0100000011EF\n:00000001FF\n");
    // These runs end in various ways: a full write with lock mode, a verify that fails on a lock
    // field, a bad file, and a bad command.
    for (const Args& run :
         {Line({"-!", "-e", "-w", "-v", "-fsut=0,blb0=0,cksel=F", "-l1"}),
          Line({"-!", "-w", "-v", "-fblb0=3"}), Line({"-!", "-w", FileOption('c', "bad.hex")}),
          Args{"+mega128", "-fsut=7"}}) {
        // The exit codes are not checked here; only the two output streams are.
        Programmer(run);
        EXPECT_EQ(m_out, "");
        EXPECT_FALSE(CarriesListingName(m_err)) << m_err;
    }
}

TEST_F(SimulatorProgrammerRun, BangAsksForTheDetailedReport) {
    // Three bytes at 0x0000, 0x0100 and 0x01FF. With 256-byte pages, the first falls in one page
    // and the other two share the next, giving "2 pages".
    WriteText(Path("p.hex"), SparseHex({{0x0000, 0x0C}, {0x0100, 0x94}, {0x01FF, 0x00}}));
    const Args write = Line({"-w", "-v", "-fcksel=4", FileOption('c', "p.hex")});
    ASSERT_EQ(Programmer(write), kSuccess);
    // Without `-!` the report leaves out details such as the signature.
    EXPECT_EQ(m_err.find("signature"), std::string::npos) << m_err;

    Args detailed = write;
    detailed.push_back("-!");
    ASSERT_EQ(Programmer(detailed), kSuccess);
    for (const char* detail :
         {"Adapter 'b' on LPT1, clock 6000 kHz", "signature 1E 97 02", "3 bytes in 2 pages",
          "low 0xE4, high 0x99, extended 0xFD, lock 0xFF"}) {
        EXPECT_NE(m_err.find(detail), std::string::npos) << detail << " in\n" << m_err;
    }
}

}  // namespace
