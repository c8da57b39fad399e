/*
 * Runs the programmer executables and the avrsim tool as real child processes against the
 * simulated device. The tests cover the option texts the application passes in normal and enhanced
 * form, Intel HEX agreement with srec_cat, a killed run, an output that cannot be put in place,
 * concurrent runs, and a controller that is held. SimulatorProcesses copies both executables into
 * a directory whose name mixes non-ASCII letters, quotes and shell metacharacters. It starts them
 * either with the application's own argument split (Direct) or through /bin/sh with that directory
 * first on PATH (Shell). AvrsimRun, Status and Dump inspect the device between steps. Tests that
 * slow the device with avrsim delay set it back to 0 at the end.
 */
#include <signal.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <map>

#include "SimulatorFixture.h"
#include "hexfile/IntelHexReader.h"
#include "hexfile/IntelHexWriter.h"
#include "programmer-contract/ExitCodes.h"
#include "programmer/CommandLineSplit.h"

namespace {

// The option texts the application passes, normal and enhanced, and what it appends.
struct OptionText {
    const char* normal;
    const char* enhanced;
};
// Each text begins with a blank because Direct appends it straight after the quoted executable
// path. A text ending in -d, -c or -f takes the quoted file or the fuse list glued directly to it.
const OptionText kReadSettings{" +mega128 -ab -o6000 -r -p1 -d",
                               " +mega128 -ab -o6000 -r -! -p1 -d"};
// The doubled blank in some normal texts sits where the enhanced form has -!, so the split must
// treat repeated blanks as a single separator.
const OptionText kUpdateFuses{
    " +mega128 -ab -o6000  -e -w -v -p1 -fsut=1,boden=0,blev=0,ocden=1,cksel=F,jtagen=1,ckopt=0,"
    "eesv=1,bsiz=3,brst=1,m103c=1,wdton=1",
    " +mega128 -ab -o6000 -! -e -w -v -p1 -fsut=1,boden=0,blev=0,ocden=1,cksel=F,jtagen=1,ckopt=0,"
    "eesv=1,bsiz=3,brst=1,m103c=1,wdton=1"};
const OptionText kUpdateFlash{" +mega128 -ab -o6000 -w -v -p1 -c",
                              " +mega128 -ab -o6000 -w -v -! -p1 -c"};
const OptionText kUpdateLocks{" +mega128 -ab -o6000 -w -v -p1 -fblb0=2,blb1=2",
                              " +mega128 -ab -o6000 -! -w -v -p1 -fblb0=2,blb1=2"};
const OptionText kUpdateSettings{" +mega128 -ab -o6000 -w -v -l1 -p1 -d",
                                 " +mega128 -ab -o6000 -! -w -v -l1 -p1 -d"};
// Both forms of this text and of kReadDeviceProgram already carry -!, so these steps do not differ
// between the two parameters.
const OptionText kReadDeviceSettings{" +mega128 -ab -o6000 -! -r -p1 -d",
                                     " +mega128 -ab -o6000 -! -r -p1 -d"};
const OptionText kReadDeviceProgram{" +mega128 -ab -o6000 -r -! -p1 -c",
                                    " +mega128 -ab -o6000 -r -! -p1 -c"};
const OptionText kAutoFuses{" +mega128 -ab -o6000  -e -w -v -p1 -f",
                            " +mega128 -ab -o6000 -! -e -w -v -p1 -f"};
const OptionText kAutoFlash{" +mega128 -ab -o6000 -e -w -v -p1 -c",
                            " +mega128 -ab -o6000 -e -! -w -v -p1 -c"};
const OptionText kAutoEeprom{" +mega128 -ab -o6000 -w -v -p1 -d",
                             " +mega128 -ab -o6000 -w -! -v -p1 -d"};
const OptionText kAutoLocks{" +mega128 -ab -o6000  -w -v -p1 -f",
                            " +mega128 -ab -o6000 -! -w -v -p1 -f"};
// This text ends in a shell append redirection, so it only works through Shell. The write text
// ends in -f, and Direct appends the fuse list to it.
const char* const kFuseDialogRead = " +mega128 -ab -o6000 -r -dn.dat -! -p1 >> fuses.txt";
const char* const kFuseDialogWrite = " +mega128 -ab -o6000 -e -w -v -! -p1 -f";

class SimulatorProcesses : public SimulatorTest {
protected:
    void SetUp() override {
        SimulatorTest::SetUp();
        // The programmer's directory as a service engineer may name it.
        m_dir = QString::fromStdString(Path("программатор $(rm -rf x) & 'dir'"));
        ASSERT_TRUE(QDir().mkpath(m_dir));
        for (const char* exe : {AVREAL32_PATH, AVREAL_PATH}) {
            // The copies put both executables in m_dir, which is what Shell's PATH and Direct's
            // quoted path both rely on.
            ASSERT_TRUE(QFile::copy(exe, m_dir + "/" + QFileInfo(exe).fileName()));
        }
    }

    // Form A: the quoted programmer path, the option text, a quoted file path if any.
    Finished Direct(const QString& exe, const char* text, const QString& file = {},
                    const QString& list = {}) {
        // The list argument is appended unquoted, so it can carry both a fuse list and further
        // options such as -l2.
        QString line = "\"" + m_dir + "/" + exe + "\"" + text;
        if (!file.isNull()) line += "\"" + file + "\"";
        line += list;
        // Split exactly as the application splits its lines before it starts them.
        QStringList args = SplitCommandLine(line);
        // takeFirst removes the program from the split, so args holds only its arguments; the
        // program runs in m_dir.
        return Execute(args.takeFirst(), args, m_dir);
    }
    // Form B: through the shell, with the programmer's directory first on PATH.
    Finished Shell(const QString& exe, const char* text) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Putting m_dir first on PATH makes the bare executable name resolve to the copies in
        // m_dir.
        environment.insert("PATH", m_dir + ":" + environment.value("PATH"));
        // The whole text goes as one -c argument, so the shell does the redirection, relative to
        // the working directory m_dir.
        return Execute("/bin/sh", {"-c", exe + text}, m_dir, environment);
    }
    Finished AvrsimRun(const QStringList& args) { return Execute(AVRSIM_PATH, args, m_dir); }
    std::string Status() { return AvrsimRun({"status"}).out.toStdString(); }
    std::vector<std::uint8_t> Dump(const char* memory) {
        const QString file = m_dir + "/dump.hex";
        EXPECT_EQ(AvrsimRun({"dump", memory, file}).code, 0);
        // Any memory name other than "flash" is parsed at EEPROM size, and the result is compared
        // against full-size vectors.
        return ParseIntelHex(ReadText(file.toStdString()), std::string(memory) == "flash"
                                                               ? kMega128.flashSize
                                                               : kMega128.eepromSize)
            .image.bytes;
    }

    QString m_dir;
};

class SimulatorOptionTexts : public SimulatorProcesses, public ::testing::WithParamInterface<bool> {
protected:
    const char* Text(const OptionText& text) const {
        // A true parameter selects the enhanced text.
        return GetParam() ? text.enhanced : text.normal;
    }
};

TEST_P(SimulatorOptionTexts, RunsTheWholeWorkflowOnTheSimulatedDevice) {
    // Each parameter uses its own executable, so the enhanced texts run through avreal.exe and the
    // normal ones through avreal32.exe.
    const QString exe = GetParam() ? "avreal.exe" : "avreal32.exe";
    const QString program = m_dir + "/программа $(date) v2.hex";
    const QString settings = m_dir + "/настройки котла 1.eep";

    std::vector<std::uint8_t> programBytes = RandomBytes(40000, 7);
    WriteText(program.toStdString(), WholeHex(programBytes));
    // The file holds only 40000 bytes, so the rest of flash is expected at 0xFF after the erase.
    programBytes.resize(kMega128.flashSize, 0xFF);
    std::vector<std::uint8_t> settingsBytes = RandomBytes(300, 8);
    settingsBytes.resize(kMega128.eepromSize, 0xFF);
    WriteText(Path("initial.eep"), WholeHex(settingsBytes));
    // The device starts with known EEPROM and a different full flash image, so the update has to
    // replace both.
    ASSERT_EQ(AvrsimRun({"load", "eeprom", QString::fromStdString(Path("initial.eep"))}).code, 0);
    WriteText(Path("old.hex"), WholeHex(RandomBytes(kMega128.flashSize, 9)));
    ASSERT_EQ(Direct(exe, " +mega128 -w -c", QString::fromStdString(Path("old.hex"))).code, 0);

    // The update twice: on a device with an older program, then on the locked result.
    for (int update = 1; update <= 2; ++update) {
        SCOPED_TRACE("update " + std::to_string(update));
        // The settings read saves the EEPROM into the settings file, and kUpdateSettings later
        // writes that file back, so settingsBytes stays the expected EEPROM.
        const Finished read = Direct(exe, Text(kReadSettings), settings);
        ASSERT_EQ(read.code, kSuccess) << read.err.toStdString();
        // All four Direct calls in the braced list run in order before the loop starts. A failing
        // step does not stop the later ones, and the loop reports the first failure.
        for (const Finished& step :
             {Direct(exe, Text(kUpdateFuses)), Direct(exe, Text(kUpdateFlash), program),
              Direct(exe, Text(kUpdateLocks)), Direct(exe, Text(kUpdateSettings), settings)}) {
            ASSERT_EQ(step.code, kSuccess) << step.err.toStdString();
        }
        EXPECT_EQ(Dump("flash"), programBytes);
        EXPECT_EQ(Dump("eeprom"), settingsBytes);
        // On the second pass the device is already locked by the first pass's kUpdateLocks, so
        // this also checks that the update works from the locked state.
        EXPECT_EQ(Status(), "signature 1E 97 02\nlfuse 0x1F\nhfuse 0xCF\nefuse 0xFF\nlock 0xEA\n");
    }

    // Reading settings and program back.
    const QString readSettings = m_dir + "/read back.eep";
    const QString readProgram = m_dir + "/read back.hex";
    ASSERT_EQ(Direct(exe, Text(kReadDeviceSettings), readSettings).code, kSuccess);
    EXPECT_EQ(ParseIntelHex(ReadText(readSettings.toStdString()), kMega128.eepromSize).image.bytes,
              settingsBytes);
    const Finished readRun = Direct(exe, Text(kReadDeviceProgram), readProgram);
    ASSERT_EQ(readRun.code, kSuccess);
    EXPECT_TRUE(readRun.out.startsWith(" BLEV = 0\n")) << "a read also lists the fuses";
    const std::string programText = ReadText(readProgram.toStdString());
    // Looks for a 16-byte data record at offset 0x0100 at the start of a line, so the file's
    // record layout is checked as well as its contents.
    EXPECT_NE(programText.find("\n:10010000"), std::string::npos);
    EXPECT_EQ(ParseIntelHex(programText, kMega128.flashSize).image.bytes, programBytes);

    // Auto-programming: fuses, flash, EEPROM, then the locks with lock mode 2.
    const Finished fuses = Direct(exe, Text(kAutoFuses), {},
                                  "blev=1,eesv=0,wdton=1,boden=1,m103c=1,ocden=1,jtagen=1,ckopt=1,"
                                  "brst=1,bsiz=3,sut=3,cksel=f");
    ASSERT_EQ(fuses.code, kSuccess) << fuses.err.toStdString();
    ASSERT_EQ(Direct(exe, Text(kAutoFlash), program).code, kSuccess);
    ASSERT_EQ(Direct(exe, Text(kAutoEeprom), settings).code, kSuccess);
    EXPECT_EQ(Dump("flash"), programBytes);
    EXPECT_EQ(Dump("eeprom"), settingsBytes);
    // "-l2" follows the fuse list as a separate option, because Direct appends the list unquoted.
    ASSERT_EQ(Direct(exe, Text(kAutoLocks), {}, "blb0=3,blb1=0 -l2").code, kSuccess);
    EXPECT_EQ(Status(), "signature 1E 97 02\nlfuse 0xFF\nhfuse 0xD7\nefuse 0xFF\nlock 0xCC\n");

    // The fuse dialog: a listing appended to fuses.txt, read by fixed columns; then a write.
    WriteText((m_dir + "/fuses.txt").toStdString(), "");
    const Finished listing = Shell(exe, kFuseDialogRead);
    ASSERT_EQ(listing.code, kSuccess) << listing.err.toStdString();
    const std::string text = ReadText((m_dir + "/fuses.txt").toStdString());
    std::map<std::string, char> values;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // Each line starts with one character before the name, the name ends at the next blank,
        // and the value is three characters past that blank. For " BLEV = 0" the blank is at 5,
        // the name is BLEV and the value is '0' at 8.
        const std::size_t blank = line.find(' ', 1);
        ASSERT_NE(blank, std::string::npos) << line;
        values[line.substr(1, blank - 1)] = line.at(blank + 3);
    }
    const std::map<std::string, char> expected{
        {"BLEV", '1'},  {"EESV", '0'},   {"WDTON", '1'}, {"BODEN", '1'}, {"M103C", '1'},
        {"OCDEN", '1'}, {"JTAGEN", '1'}, {"CKOPT", '1'}, {"BRST", '1'},  {"SUT", '3'},
        {"BLB0", '3'},  {"BLB1", '0'},   {"BSIZ", '3'},  {"CKSEL", 'F'}};
    EXPECT_EQ(values, expected) << text;
    // n.dat is the EEPROM file named by -dn.dat in the read text.
    EXPECT_TRUE(QFile::exists(m_dir + "/n.dat"));

    // kFuseDialogWrite carries -e, which is why flash is expected blank afterwards.
    const Finished write = Direct(exe, kFuseDialogWrite, {},
                                  "blev=0,eesv=1,wdton=1,boden=0,m103c=1,ocden=1,jtagen=0,ckopt=1,"
                                  "brst=1,sut=2,blb0=3,blb1=3,bsiz=0,cksel=e");
    ASSERT_EQ(write.code, kSuccess) << write.err.toStdString();
    EXPECT_EQ(Status(), "signature 1E 97 02\nlfuse 0x2E\nhfuse 0x99\nefuse 0xFF\nlock 0xFF\n");
    EXPECT_EQ(Dump("flash"), std::vector<std::uint8_t>(kMega128.flashSize, 0xFF));
}

INSTANTIATE_TEST_SUITE_P(NormalAndEnhanced, SimulatorOptionTexts, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Enhanced" : "Normal"; });

QString SrecCat(const QStringList& args, const QString& dir) {
    const Finished run = Execute(SREC_CAT_PATH, args, dir);
    // An empty string means success, so an ASSERT_EQ against QString() prints srec_cat's stderr
    // when it fails.
    return run.code == 0 ? QString() : "srec_cat failed: " + run.err;
}

TEST_F(SimulatorProcesses, IntelHexAgreesWithSrecCatOnAFullFlash) {
    // An empty SREC_CAT_PATH means srec_cat was not found, and the test fails with a hint instead
    // of a confusing process error.
    ASSERT_STRNE(SREC_CAT_PATH, "") << "srec_cat is missing; scripts/setup installs srecord";
    const std::vector<std::uint8_t> bytes = RandomBytes(kMega128.flashSize, 11);
    WriteWholeFile(m_dir + "/image.bin",
                   QByteArray(reinterpret_cast<const char*>(bytes.data()), bytes.size()));

    // srec_cat writes, the programmer reads.
    ASSERT_EQ(SrecCat({"image.bin", "-binary", "-o", "image.hex", "-intel"}, m_dir), QString());
    // The image fills all of flash, so the records span every 64 KiB segment that srec_cat writes.
    ASSERT_EQ(Direct("avreal32.exe", " +mega128 -e -w -v -c", m_dir + "/image.hex").code, kSuccess);
    EXPECT_EQ(Dump("flash"), bytes);

    // The programmer writes, srec_cat reads; it checks every checksum on the way.
    ASSERT_EQ(Direct("avreal32.exe", " +mega128 -r -c", m_dir + "/read.hex").code, kSuccess);
    ASSERT_EQ(SrecCat({"read.hex", "-intel", "-o", "read.bin", "-binary"}, m_dir), QString());
    // srec_cat rejects bad checksums, so an equal binary means both the records and their
    // checksums agree.
    EXPECT_EQ(ReadWholeFile(m_dir + "/read.bin"), ReadWholeFile(m_dir + "/image.bin"));
}

// Starts a programmer run and returns once it reports the given progress.
void StartAndWaitFor(QProcess& process, const QStringList& args, const QString& dir,
                     const QString& progress) {
    process.setWorkingDirectory(dir);
    process.setStandardInputFile(QProcess::nullDevice());
    // Progress arrives on stderr, so the read channel must be stderr for waitForReadyRead to wake
    // on it.
    process.setReadChannel(QProcess::StandardError);
    process.start(AVREAL32_PATH, args);
    QString err;
    // The loop ends on the progress text or after 20 s without output. Text accumulates across
    // reads, so a message split over two reads still matches. The process keeps running after the
    // helper returns.
    while (!err.contains(progress) && process.waitForReadyRead(20000)) {
        err += QString::fromUtf8(process.readAllStandardError());
    }
    // An ASSERT here only leaves the helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop
    // the test.
    ASSERT_TRUE(err.contains(progress)) << err.toStdString();
}

TEST_F(SimulatorProcesses, KillDuringAFlashWriteLeavesTheOldState) {
    WriteText(Path("old.hex"), WholeHex(RandomBytes(kMega128.flashSize, 21)));
    WriteText(Path("new.hex"), WholeHex(RandomBytes(kMega128.flashSize, 22)));
    ASSERT_EQ(
        Direct("avreal32.exe", " +mega128 -e -w -v -c", QString::fromStdString(Path("old.hex")))
            .code,
        0);
    const std::vector<std::uint8_t> before = Dump("flash");
    // The delay slows the device, so the write is still in progress when the kill arrives at 50%.
    ASSERT_EQ(AvrsimRun({"delay", "5000"}).code, 0);

    QProcess process;
    ASSERT_NO_FATAL_FAILURE(StartAndWaitFor(
        process, {"+mega128", "-e", "-w", "-v", "-c" + QString::fromStdString(Path("new.hex"))},
        m_dir, "Writing flash: 50%"));
    const qint64 pid = process.processId();
    ASSERT_GT(pid, 0);  // kill(0) would hit the whole process group
    ::kill(static_cast<pid_t>(pid), SIGKILL);
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);

    // The delay is set back before dumping, so the checks and the next run are not slowed.
    ASSERT_EQ(AvrsimRun({"delay", "0"}).code, 0);
    // The half-finished write must leave flash exactly as it was before.
    EXPECT_EQ(Dump("flash"), before);
    EXPECT_EQ(
        Direct("avreal32.exe", " +mega128 -e -w -v -c", QString::fromStdString(Path("new.hex")))
            .code,
        0)
        << "the next run finds the device free";
}

// The flash file is staged before the EEPROM is read; a directory put in its place meanwhile
// makes its rename fail, and the run then sets no lock mode either.
TEST_F(SimulatorProcesses, AnOutputThatCannotBePutInPlaceLeavesTheDeviceAsItWas) {
    ASSERT_EQ(AvrsimRun({"delay", "3000"}).code, 0);
    const QString flash = m_dir + "/flash.hex";

    QProcess process;
    ASSERT_NO_FATAL_FAILURE(
        StartAndWaitFor(process, {"+mega128", "-r", "-l1", "-c" + flash, "-d" + m_dir + "/e.eep"},
                        m_dir, "Reading EEPROM: 25%"));
    // Exactly one staged flash file exists while the EEPROM is still being read.
    ASSERT_EQ(QDir(m_dir).entryList({"flash.hex.avrsim-*"}, QDir::Files).size(), 1);
    // A directory at the final flash path makes the staged file's rename fail.
    ASSERT_TRUE(QDir().mkpath(flash + "/taken"));
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitCode(), kFileFailed);

    ASSERT_EQ(AvrsimRun({"delay", "0"}).code, 0);
    // This status shows that the run's -l1 was not applied after the failed rename.
    EXPECT_EQ(Status(), "signature 1E 97 02\nlfuse 0xE1\nhfuse 0x99\nefuse 0xFD\nlock 0xFF\n");
    EXPECT_FALSE(QFileInfo::exists(m_dir + "/e.eep"));
    // Neither staged nor kept files are left behind.
    EXPECT_EQ(QDir(m_dir).entryList({"*avrsim-*"}, QDir::Files), QStringList());
}

TEST_F(SimulatorProcesses, RunsAtTheSameTimeDoNotInterleave) {
    // Neither run erases, so a run that started from a stale state would drop the other's byte.
    WriteText(Path("low.hex"), SparseHex({{0x00010, 0x11}}));
    WriteText(Path("high.hex"), SparseHex({{0x1F000, 0x22}}));
    ASSERT_EQ(AvrsimRun({"delay", "800"}).code, 0);

    QProcess first;
    ASSERT_NO_FATAL_FAILURE(StartAndWaitFor(
        first, {"+mega128", "-w", "-v", "-c" + QString::fromStdString(Path("low.hex"))}, m_dir,
        "Writing flash"));
    // The second run starts while the first is writing, so it has to wait for the first and then
    // start from the first's result.
    const Finished second =
        Direct("avreal32.exe", " +mega128 -w -v -c", QString::fromStdString(Path("high.hex")));
    ASSERT_TRUE(first.waitForFinished(20000));
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_EQ(second.code, 0) << second.err.toStdString();

    ASSERT_EQ(AvrsimRun({"delay", "0"}).code, 0);
    const std::vector<std::uint8_t> flash = Dump("flash");
    EXPECT_EQ(flash[0x00010], 0x11);
    EXPECT_EQ(flash[0x1F000], 0x22);
}

// A run that finds the controller taken longer than a few seconds gives up naming the holder,
// rather than waiting behind it for good.
TEST_F(SimulatorProcesses, ARunThatFindsTheControllerTakenGivesUpNamingTheHolder) {
    // The long delay keeps the erase holding the controller longer than the second run is willing
    // to wait.
    ASSERT_EQ(AvrsimRun({"delay", "20000"}).code, 0);
    QProcess first;
    ASSERT_NO_FATAL_FAILURE(StartAndWaitFor(first, {"+mega128", "-e"}, m_dir, "Erasing"));
    // The second run uses the other executable, so the message has to name the holder's
    // executable, not its own.
    const Finished second = Direct("avreal.exe", " +mega128 -r -dsecond.eep");
    EXPECT_EQ(second.code, kNoConnection);
    EXPECT_TRUE(second.err.contains("is in use by process " + QString::number(first.processId()) +
                                    " (avreal32.exe)"))
        << second.err.toStdString();
    ::kill(static_cast<pid_t>(first.processId()), SIGKILL);
    ASSERT_TRUE(first.waitForFinished(10000));
    ASSERT_EQ(AvrsimRun({"delay", "0"}).code, 0);
}

}  // namespace
