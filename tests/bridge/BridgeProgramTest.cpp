/*
 * Runs the bridge through a link in a scratch working directory against a fake avrdude. The fake
 * records each call's arguments in calls.txt and takes its answers from files in its directory:
 * read images, fuses.txt, fail.txt, modes.txt and stall.txt. Each test writes those files and
 * avreal.conf, runs the bridge with Bridge(), then checks the exit code, the output and the
 * recorded calls. The cases cover reads turned into whole images, fuse writes limited to the bytes
 * that change, refusals before any call, the slow-clock retry, the stall limit, the per-programmer
 * lock, and where the configuration is found.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <map>

#include "BridgeLock.h"
#include "ScratchDir.h"
#include "SimulatorFixture.h"
#include "hexfile/IntelHexReader.h"
#include "programmer-contract/ExitCodes.h"

// Readable failures for the texts these tests compare.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out) { *out << text.toStdString(); }
QT_END_NAMESPACE

namespace {

// The listing of a new controller (fuses E1 99 FD, lock FF), written out by hand.
const char* const kNewDeviceListing =
    " BLEV = 1\n EESV = 1\n WDTON = 1\n BODEN = 1\n M103C = 0\n OCDEN = 1\n JTAGEN = 0\n"
    " CKOPT = 1\n BRST = 1\n SUT = 2\n BLB0 = 3\n BLB1 = 3\n BSIZ = 0\n CKSEL = 1\n";

// A working directory as scripts/use-avrdude leaves it: a link to the bridge under the
// programmer's name and avreal.conf beside it; the fake avrdude keeps its files in "fake".
class BridgeProgram : public ::testing::Test {
protected:
    void SetUp() override {
        // The space in 'work dir' puts a space into every path the bridge passes on, including its
        // temporary files.
        m_work = m_scratch.File("work dir");
        m_fake = m_scratch.File("fake");
        m_tmp = m_scratch.File("tmp");
        m_locks = m_scratch.File("locks");
        for (const QString& dir : {m_work, m_fake, m_tmp, m_locks}) ASSERT_TRUE(QDir().mkpath(dir));
        // ConfigDirectory takes the directory of the link, not of its target, so the avreal.conf
        // beside the link is the one that gets read.
        ASSERT_TRUE(QFile::link(BRIDGE_PATH, m_work + "/avreal32.exe"));
        WriteConfig(
            QString("programmer = usbasp\nport1 = usb\navrdude = %1\n").arg(FAKE_AVRDUDE_PATH));
    }

    void WriteConfig(const QString& text) {
        WriteWholeFile(m_work + "/avreal.conf", text.toUtf8());
    }

    // The environment points the fake avrdude at its files, puts the run's temporary directories
    // under m_tmp and its lock files under m_locks. A non-empty program, such as /bin/sh, is
    // started instead of the link.
    Finished Bridge(const QStringList& args, const QString& program = {}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("FAKE_AVRDUDE_DIR", m_fake);
        environment.insert("TMPDIR", m_tmp);
        environment.insert("QOR_LOCK_DIR", m_locks);
        return Execute(program.isEmpty() ? m_work + "/avreal32.exe" : program, args, m_work,
                       environment);
    }

    QByteArray ReadCalls() const {
        // With no call made, calls.txt does not exist and the result is empty, so Calls() is empty
        // too.
        return QFile::exists(m_fake + "/calls.txt") ? ReadWholeFile(m_fake + "/calls.txt") : "";
    }
    // The arguments of each avrdude call so far, one string per call.
    QStringList Calls() const {
        // In calls.txt, each argument sits on its own line and each call ends with '--'. For
        // example, "a\nb\n--\n" gives the one string "a b". Text after the last '--' is dropped.
        QStringList calls;
        QString call;
        for (const QString& line : QString::fromUtf8(ReadCalls()).split('\n')) {
            if (line == "--") {
                calls << call.trimmed();
                call.clear();
            } else {
                call += line + ' ';
            }
        }
        return calls;
    }
    QString Work(const QString& name) const { return m_work + "/" + name; }

    ScratchDir m_scratch;
    QString m_work, m_fake, m_tmp, m_locks;
};

// Every call starts with these options, taken from programmer, port1 and the +mega128 part given
// to the bridge.
const QString kAvrdude = QString(FAKE_AVRDUDE_PATH) + " -p m128 -c usbasp -P usb";
const QString kFuseReads = "-U lfuse:r:-:h -U hfuse:r:-:h -U efuse:r:-:h -U lock:r:-:h";

TEST_F(BridgeProgram, ReadsBecomeWholeImagesInTheStandInProgrammersFormWithTheListing) {
    // avrdude's own form: 32-byte records, trailing 0xFF left out.
    WriteWholeFile(m_fake + "/read-eeprom.hex",
                   ":200000000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F20D0\n"
                   ":00000001FF\n");
    WriteWholeFile(Work("settings.eep"), "an older backup");
    const Finished run = Bridge({"+mega128", "-ab", "-o6000", "-r", "-p1", "-dsettings.eep"});
    ASSERT_EQ(run.code, kSuccess) << run.err.toStdString();
    EXPECT_EQ(run.out, kNewDeviceListing);
    const QByteArray written = ReadWholeFile(Work("settings.eep"));
    const QList<QByteArray> lines = written.split('\n');
    // 4096 EEPROM bytes in 16-byte records give 256 records, then the end record, then the empty
    // string after the final newline: 258 in all.
    ASSERT_EQ(lines.size(), 4096 / 16 + 2);  // every record, the end record, the last newline
    // avrdude's single 32-byte record is split into two 16-byte records. The rest of the image is
    // filled with 0xFF, which was left out of the fake read.
    EXPECT_EQ(lines[0], ":100000000102030405060708090A0B0C0D0E0F1068");
    EXPECT_EQ(lines[1], ":100010001112131415161718191A1B1C1D1E1F2058");
    EXPECT_EQ(lines[2], ":10002000FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFE0");
    EXPECT_EQ(lines[256], ":00000001FF");
    const HexImage image = ParseIntelHex(written.toStdString(), 4096);
    EXPECT_EQ(image.image.bytes[31], 0x20);
    EXPECT_EQ(image.image.bytes[32], 0xFF);
    // The EEPROM read goes to eeprom.hex in a qor-bridge- directory under TMPDIR, and the fuse and
    // lock reads ride in the same call.
    const QRegularExpression call(
        "^" + QRegularExpression::escape(kAvrdude + " -U eeprom:r:" + m_tmp) +
        "/qor-bridge-[^/]+/eeprom.hex:i " + QRegularExpression::escape(kFuseReads) + "$");
    ASSERT_EQ(Calls().size(), 1);
    EXPECT_TRUE(call.match(Calls()[0]).hasMatch()) << Calls()[0].toStdString();
    EXPECT_TRUE(QDir(m_tmp).isEmpty()) << "avrdude's copy is removed";
}

TEST_F(BridgeProgram, AReadRemovesWhatRunsKilledBeforeLeftBehind) {
    // A child that exits at once and has been reaped leaves a process id that belongs to no
    // running process.
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ASSERT_GT(ended, 0);
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    // Of these directories, only the one named with that ended id is removed. The one with the
    // test's own live id stays, as do the one without an id and the link, whose target m_fake is
    // left untouched.
    const QString left = m_tmp + QString("/qor-bridge-%1-a1B2c3").arg(ended);
    const QString running = m_tmp + QString("/qor-bridge-%1-d4E5f6").arg(::getpid());
    const QString unrelated = m_tmp + "/qor-bridge-notes";
    const QString link = m_tmp + QString("/qor-bridge-%1-g7H8i9").arg(ended);
    for (const QString& dir : {left, running, unrelated}) ASSERT_TRUE(QDir().mkpath(dir));
    WriteWholeFile(left + "/flash.hex", "what a killed run read");
    ASSERT_TRUE(QFile::link(m_fake, link));
    WriteWholeFile(m_fake + "/read-eeprom.hex", ":00000001FF\n");

    const Finished run = Bridge({"+mega128", "-r", "-p1", "-dsettings.eep"});

    ASSERT_EQ(run.code, kSuccess) << run.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(left));
    EXPECT_TRUE(QFileInfo::exists(running)) << "a run still going keeps its directory";
    EXPECT_TRUE(QFileInfo::exists(unrelated));
    EXPECT_TRUE(QFileInfo(link).isSymLink()) << "a link is no directory of ours";
    EXPECT_TRUE(QFileInfo::exists(m_fake + "/read-eeprom.hex"));
}

TEST_F(BridgeProgram, FuseWriteReadsFirstAndWritesOnlyTheBytesThatChange) {
    // The fake reports the current fuse and lock bytes as listed in fuses.txt.
    WriteWholeFile(m_fake + "/fuses.txt", "e1 99 fd ea\n");
    const Finished run = Bridge({"+mega128", "-ab", "-o6000", "-e", "-w", "-v", "-p1",
                                 "-fsut=1,boden=0,blev=0,ocden=1,cksel=F,jtagen=1,ckopt=0,eesv=1,"
                                 "bsiz=3,brst=1,m103c=1,wdton=1"});
    ASSERT_EQ(run.code, kSuccess) << run.err.toStdString();
    EXPECT_EQ(run.out, "");
    // The first call only reads. The second writes and verifies only hfuse, lfuse and efuse; no
    // lock write appears, and the second run below writes only lock.
    EXPECT_EQ(Calls(), QStringList({kAvrdude + " " + kFuseReads,
                                    kAvrdude + " -e -V -U hfuse:w:0xcf:m -U hfuse:v:0xcf:m "
                                               "-U lfuse:w:0x1f:m -U lfuse:v:0x1f:m "
                                               "-U efuse:w:0xff:m -U efuse:v:0xff:m"}));
    // Without -! only the phases show, each once.
    EXPECT_EQ(run.err,
              "Connected to the controller\nReading fuses\nReading lock bits\nErasing the chip\n"
              "Writing fuses\nDone.\n");

    // Since the second run follows the first, Calls().mid(2) skips the first run's two calls.
    const Finished again = Bridge({"+mega128", "-w", "-v", "-p1", "-fblb0=2,blb1=2,sut=1"});
    ASSERT_EQ(again.code, kSuccess) << again.err.toStdString();
    EXPECT_EQ(Calls().mid(2), QStringList({kAvrdude + " " + kFuseReads,
                                           kAvrdude + " -V -U lock:w:0xeb:m -U lock:v:0xeb:m"}));
}

TEST_F(BridgeProgram, DetailedReportShowsEachAvrdudeCommandAndItsReport) {
    WriteWholeFile(Work("program.hex"), ":0100000055AA\n:00000001FF\n");
    const Finished run =
        Bridge({"+mega128", "-ab", "-o6000", "-w", "-v", "-!", "-p1", "-cprogram.hex"});
    ASSERT_EQ(run.code, kSuccess) << run.err.toStdString();
    // The image goes to avrdude as its written part and the whole of it, from the run's own
    // directory.
    const QRegularExpression command("^avrdude command: " + QRegularExpression::escape(kAvrdude) +
                                     " -D -V -U flash:w:(/\\S+)/flash-written.hex:i"
                                     " -U flash:v:\\1/flash-whole.hex:i\n");
    EXPECT_TRUE(command.match(run.err).hasMatch()) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("avrdude: writing 32 bytes flash ...\n"));
    EXPECT_TRUE(run.err.endsWith("avrdude done.  Thank you.\n\nDone.\n"));
}

TEST_F(BridgeProgram, AFailedRunLeavesTheNamedFilesAsTheyWere) {
    const struct {
        const char* report;
        int code;
    } kCases[] = {
        {"avrdude error: programmer is not responding\n", kNoConnection},
        {"avrdude error: expected signature for ATmega128 is 1E 97 02\n", kChipUnknown},
        {"avrdude error: verification mismatch\n", kVerifyFailed},
        {"avrdude: a report nobody has seen\n", kNoConnection},
    };
    WriteWholeFile(m_fake + "/read-flash.hex", ":0100000055AA\n:00000001FF\n");
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.report);
        QFile::remove(m_fake + "/calls.txt");
        // With '1', only the first call fails, as the retry in the slow-clock test shows; '1+'
        // makes every later call fail too.
        WriteWholeFile(m_fake + "/fail.txt", QByteArray("1\n") + c.report);
        WriteWholeFile(Work("program.hex"), "the user's program");
        const Finished run = Bridge({"+mega128", "-r", "-!", "-p1", "-cprogram.hex"});
        EXPECT_EQ(run.code, c.code) << run.err.toStdString();
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(run.err.contains("error: ")) << run.err.toStdString();
        EXPECT_EQ(ReadWholeFile(Work("program.hex")), "the user's program");
        // Listing system entries as well makes sure no stray file, FIFO or socket is left in the
        // working directory.
        EXPECT_EQ(QDir(m_work).entryList(QDir::Files | QDir::System),
                  QStringList({"avreal.conf", "avreal32.exe", "program.hex"}));
        EXPECT_TRUE(QDir(m_tmp).isEmpty());
    }
    // A fuse read that fails ends the run before anything is written.
    QFile::remove(m_fake + "/calls.txt");
    WriteWholeFile(m_fake + "/fail.txt", "1\navrdude error: programmer is not responding\n");
    // The failed fuse read is the only call, so nothing is erased or written.
    EXPECT_EQ(Bridge({"+mega128", "-e", "-w", "-v", "-fsut=0"}).code, kNoConnection);
    EXPECT_EQ(Calls(), QStringList({kAvrdude + " " + kFuseReads}));
}

TEST_F(BridgeProgram, ImagesAreCheckedBeforeAvrdudeIsStarted) {
    WriteWholeFile(Work("bad.hex"), ":0100000055AA\n:10000000ZZ\n");
    // The extended address record moves the byte to 0x20000, just past the 128 KiB flash. The same
    // file given as EEPROM is refused as too large for EEPROM.
    WriteWholeFile(Work("big.hex"),
                   ":020000040002F8\n:0100000055AA\n:00000001FF\n");  // past 128 KiB
    const struct {
        QString option;
        const char* says;
    } kCases[] = {
        {"-cmissing.hex", "missing.hex"},
        {"-cbad.hex", "line 2"},
        {"-cbig.hex", "line 2"},
        {"-dbig.hex", "EEPROM"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.option.toStdString());
        const Finished run = Bridge({"+mega128", "-w", "-v", "-p1", c.option});
        EXPECT_EQ(run.code, kFileFailed);
        EXPECT_TRUE(run.err.contains(c.says)) << run.err.toStdString();
    }
    // Every case is refused before avrdude is started.
    EXPECT_TRUE(Calls().isEmpty());
}

TEST_F(BridgeProgram, CommandAndConfigurationFaultsEndWith70) {
    const struct {
        const char* config;
        QStringList args;
        const char* says;
    } kCases[] = {
        {"programmer = usbasp\nport1 = usb\n", {"+mega128", "-x"}, "unknown option '-x'"},
        {"programmer = usbasp\nport1 = usb\n", {"+mega128", "-r", "-p2"}, "no 'port2' for -p2"},
        {"programmer = usbasp\nport1 usb\n", {"+mega128", "-r"}, "avreal.conf:2: "},
        {nullptr, {"+mega128", "-r"}, "avreal.conf"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.says);
        if (c.config) {
            WriteConfig(c.config);
        } else {
            QFile::remove(Work("avreal.conf"));
        }
        const Finished run = Bridge(c.args);
        // The empty calls list below shows that every case, including a missing avreal.conf, ends
        // before any avrdude call.
        EXPECT_EQ(run.code, kBadCommand);
        EXPECT_TRUE(run.err.contains(c.says)) << run.err.toStdString();
    }
    EXPECT_TRUE(Calls().isEmpty());
}

// No avrdude is no programmer to talk to; the line names the package that brings it.
TEST_F(BridgeProgram, AMissingAvrdudeIsNoConnectionNamingThePackage) {
    WriteConfig("programmer = usbasp\nport1 = usb\navrdude = /nonexistent/avrdude\n");
    const Finished run = Bridge({"+mega128", "-r"});
    EXPECT_EQ(run.code, kNoConnection);
    EXPECT_TRUE(run.err.contains("cannot start avrdude '/nonexistent/avrdude'"))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("install the Debian package 'avrdude'")) << run.err.toStdString();
}

// Only a programmer that reaches the controller by ISP is taken: qor's update turns JTAG off.
TEST_F(BridgeProgram, ProgrammersThatCannotProgramByIspAreRefusedBeforeAnyCall) {
    const struct {
        // PM_ISPX is refused while PM_ISP among other modes is accepted, so the mode has to match
        // as a whole word, not as a prefix.
        const char* modes;  // the prog_modes of avrdude's entry; empty: no entry
        int code;
        const char* says;
    } kCases[] = {
        {"PM_JTAG | PM_XMEGAJTAG | PM_AVR32JTAG", kBadCommand, "cannot program by ISP"},
        {"PM_HVPP | PM_HVSP", kBadCommand, "cannot program by ISP"},
        {"PM_ISPX", kBadCommand, "cannot program by ISP"},
        {"", kBadCommand, "avrdude knows no programmer 'usbasp'"},
        {"PM_TPI | PM_ISP | PM_PDI", kSuccess, "Done."},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.modes);
        QFile::remove(m_fake + "/calls.txt");
        WriteWholeFile(m_fake + "/modes.txt", c.modes);
        const Finished run = Bridge({"+mega128", "-e", "-p1"});
        EXPECT_EQ(run.code, c.code);
        EXPECT_TRUE(run.err.contains(c.says)) << run.err.toStdString();
        // On success, -e alone makes a single erase call.
        EXPECT_EQ(Calls().size(), c.code == kSuccess ? 1 : 0);
    }
}

// A controller that gives no valid signature at the programmer's default clock may be a new one
// on its 1 MHz RC oscillator: the first call is made once more with a slow clock, which the rest
// of the run keeps. A wrong chip is never retried, and a set bitclock is the only clock tried.
TEST_F(BridgeProgram, ASilentControllerIsTriedOnceMoreWithASlowClock) {
    const char* const kSilentFirst =
        "1\navrdude: device signature = 0x000000\n"
        "avrdude error: Yikes!  Invalid device signature.\n";
    const char* const kSilentAll =
        "1+\navrdude: device signature = 0x000000\n"
        "avrdude error: Yikes!  Invalid device signature.\n";
    const QString update = "-fsut=1,cksel=F";
    // The slow clock adds -B 10 to every later call of the run, as the third expected call shows.
    const QString slow = kAvrdude + " -B 10";
    const struct {
        const char* what;
        const char* config;  // added to the configuration
        const char* fail;    // fail.txt
        int code;
        QStringList calls;
    } kCases[] = {
        {"answers at the slow clock",
         "",
         kSilentFirst,
         kSuccess,
         {kAvrdude + " " + kFuseReads, slow + " " + kFuseReads, slow + " -e -V -U lfuse:w:0xdf:m"}},
        {"silent at the slow clock too",
         "",
         kSilentAll,
         kNoConnection,
         {kAvrdude + " " + kFuseReads, slow + " " + kFuseReads}},
        {"a wrong chip",
         "",
         "1\navrdude error: expected signature for ATmega128 is 1E 97 02\n",
         kChipUnknown,
         {kAvrdude + " " + kFuseReads}},
        {"a set bitclock",
         "bitclock = 125kHz\n",
         kSilentFirst,
         kNoConnection,
         {kAvrdude + " -B 125kHz " + kFuseReads}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        QFile::remove(m_fake + "/calls.txt");
        QFile::remove(m_fake + "/fuses.txt");
        WriteConfig(QString("programmer = usbasp\nport1 = usb\navrdude = %1\n%2")
                        .arg(FAKE_AVRDUDE_PATH, c.config));
        WriteWholeFile(m_fake + "/fail.txt", c.fail);
        const Finished run = Bridge({"+mega128", "-e", "-w", "-p1", update});
        EXPECT_EQ(run.code, c.code) << run.err.toStdString();
        EXPECT_EQ(Calls(), c.calls);
        // The retry message appears exactly when the second call is the slow one.
        EXPECT_EQ(run.err.contains("trying again with a slow clock (-B 10, a 10 us SCK period"),
                  c.calls.size() > 1 && c.calls[1].startsWith(slow))
            << run.err.toStdString();
    }
}

// avrdude that hangs without a word (a dropped serial link) is ended after the stated time.
TEST_F(BridgeProgram, AnAvrdudeThatPrintsNothingForTheStallTimeIsEnded) {
    WriteConfig(QString("programmer = usbasp\nport1 = usb\navrdude = %1\nstall = 1\n")
                    .arg(FAKE_AVRDUDE_PATH));
    // With stall.txt present the fake avrdude hangs silently, and the bridge ends it after the
    // configured 1 s.
    WriteWholeFile(m_fake + "/stall.txt", "");
    const Finished run = Bridge({"+mega128", "-e", "-p1"});
    EXPECT_EQ(run.code, kNoConnection);
    EXPECT_TRUE(run.err.contains("avrdude printed nothing for 1 s and was ended"))
        << run.err.toStdString();
}

// A second run on the same programmer waits for the first, and gives up after a few seconds
// naming it.
TEST_F(BridgeProgram, OneRunAtATimeOnAProgrammer) {
    // Setting the variable here makes BridgeLockFile in this process name the same file the bridge
    // children will use.
    qputenv("QOR_LOCK_DIR", m_locks.toUtf8());  // where the bridge runs look, as Bridge() sets it
    // The avrdude path, programmer and port match avreal.conf, so the lock taken here is the one
    // the bridge runs look for.
    const AvrdudeTarget target{FAKE_AVRDUDE_PATH, "usbasp", "usb", {}, {}};
    {
        const RunLock held(BridgeLockFile(target), std::chrono::seconds(1), "test");
        const Finished run = Bridge({"+mega128", "-e", "-p1"});
        EXPECT_EQ(run.code, kNoConnection);
        EXPECT_TRUE(run.err.contains("programmer 'usbasp' on 'usb' is in use by process " +
                                     QString::number(::getpid())))
            << run.err.toStdString();
        EXPECT_TRUE(Calls().isEmpty());
    }
    // Released (as the kernel releases it when its holder dies): the next run goes ahead.
    EXPECT_EQ(Bridge({"+mega128", "-e", "-p1"}).code, kSuccess);
    qunsetenv("QOR_LOCK_DIR");
}

TEST_F(BridgeProgram, ABareNameIsTakenFromTheCurrentDirectory) {
    // As qor's command interpreter starts it: by name, the current directory first in PATH.
    const QString shell = "PATH=.:$PATH exec avreal32.exe +mega128 -e -p1";
    EXPECT_EQ(Bridge({"-c", shell}, "/bin/sh").code, kSuccess);
    EXPECT_EQ(Calls(), QStringList({kAvrdude + " -e"}));
    // The same name found elsewhere has no configuration to read.
    const Finished elsewhere =
        Bridge({"-c", "cd .. && PATH=\"" + m_work + ":$PATH\" exec avreal32.exe +mega128 -e -p1"},
               "/bin/sh");
    EXPECT_EQ(elsewhere.code, kBadCommand);
    EXPECT_TRUE(elsewhere.err.contains("not in the current directory"))
        << elsewhere.err.toStdString();
}

}  // namespace
