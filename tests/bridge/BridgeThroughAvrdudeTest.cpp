// The bridge through the real avrdude, talking STK500 to the simulated controller that the
// stand-in programmer drives too (avrsim serve-stk500), so both programmers can be compared
// on the same device.

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include "ServedStk500.h"
#include "SimulatorFixture.h"
#include "hexfile/IntelHexReader.h"
#include "programmer-contract/ExitCodes.h"

namespace {

bool Says(const Finished& run, const char* text) { return run.err.contains(text); }

class BridgeThroughAvrdude : public SimulatorTest {
protected:
    void SetUp() override {
        SimulatorTest::SetUp();
        ASSERT_FALSE(QStandardPaths::findExecutable("avrdude").isEmpty())
            << "avrdude is missing; scripts/setup installs it";
        ASSERT_TRUE(QDir().mkpath(m_work));
        ASSERT_TRUE(m_server.Start().startsWith("serving STK500 on"));
        ASSERT_TRUE(QFile::link(BRIDGE_PATH, m_work + "/avreal32.exe"));
        WriteConfig("programmer = stk500v1\nport1 = " + m_port.toStdString() + "\nbaud = 115200\n");
    }

    void TearDown() override {
        m_server.Stop();
        SimulatorTest::TearDown();
    }

    void WriteConfig(const std::string& text) { WriteText(Work("avreal.conf"), text); }
    Finished Bridge(const QStringList& args) {
        return Execute(m_work + "/avreal32.exe", args, m_work);
    }
    std::string Work(const std::string& name) const { return m_work.toStdString() + "/" + name; }
    std::string Status() {
        EXPECT_EQ(Avrsim({"status"}), 0) << m_err;
        return m_out;
    }
    std::vector<std::uint8_t> Memory(const std::string& file, std::size_t size) {
        return ParseIntelHex(ReadText(file), size).image.bytes;
    }

    const QString m_work = QString::fromStdString(Path("work"));
    const QString m_port = QString::fromStdString(Path("stk500 port"));
    ServedStk500 m_server{AVRSIM_PATH, m_port};
};

TEST_F(BridgeThroughAvrdude, UpdateKeepsTheSettingsAndReadsMatchTheStandInProgrammer) {
    std::map<std::uint32_t, std::uint8_t> settings, program;
    for (std::uint32_t a = 0; a < 320; ++a) settings[a] = static_cast<std::uint8_t>(20 + a * 7);
    for (std::uint32_t a = 0; a < 0x300; ++a) program[a] = static_cast<std::uint8_t>(a * 13 + 1);
    for (std::uint32_t a = 0x1FF00; a < 0x20000; ++a) program[a] = static_cast<std::uint8_t>(a);
    WriteText(Work("old.eep"), SparseHex(settings));
    ASSERT_EQ(Avrsim({"load", "eeprom", Work("old.eep")}), 0) << m_err;
    ASSERT_EQ(Avrsim({"dump", "eeprom", Work("before.eep")}), 0) << m_err;
    WriteText(Work("program.hex"), SparseHex(program));

    // The update's five runs, as qor passes them.
    const QStringList kRuns[] = {
        {"+mega128", "-ab", "-o6000", "-r", "-p1", "-dsaved.eep"},
        {"+mega128", "-ab", "-o6000", "-e", "-w", "-v", "-p1",
         "-fsut=1,boden=0,blev=0,ocden=1,cksel=F,jtagen=1,ckopt=0,eesv=1,bsiz=3,brst=1,m103c=1,"
         "wdton=1"},
        {"+mega128", "-ab", "-o6000", "-w", "-v", "-p1", "-cprogram.hex"},
        {"+mega128", "-ab", "-o6000", "-w", "-v", "-p1", "-fblb0=2,blb1=2"},
        {"+mega128", "-ab", "-o6000", "-w", "-v", "-l1", "-p1", "-dsaved.eep"},
    };
    for (const QStringList& args : kRuns) {
        const Finished run = Bridge(args);
        ASSERT_EQ(run.code, kSuccess) << args.join(' ').toStdString() << "\n"
                                      << run.err.toStdString();
    }
    EXPECT_EQ(ReadText(Work("saved.eep")), ReadText(Work("before.eep")));  // byte for byte
    EXPECT_EQ(Status(), "signature 1E 97 02\nlfuse 0x1F\nhfuse 0xCF\nefuse 0xFF\nlock 0xEA\n");
    ASSERT_EQ(Avrsim({"dump", "eeprom", Work("after.eep")}), 0) << m_err;
    EXPECT_EQ(ReadText(Work("after.eep")), ReadText(Work("before.eep")));
    ASSERT_EQ(Avrsim({"dump", "flash", Work("flash.hex")}), 0) << m_err;
    const std::vector<std::uint8_t> flash = Memory(Work("flash.hex"), kMega128.flashSize);
    for (std::uint32_t a = 0; a < flash.size(); ++a) {
        const auto named = program.find(a);
        ASSERT_EQ(flash[a], named == program.end() ? 0xFF : named->second) << "at " << a;
    }

    // Both reads give what the stand-in programmer gives on the same device.
    for (const std::string option : {"-c", "-d"}) {
        SCOPED_TRACE(option);
        const Finished bridge = Bridge({"+mega128", "-ab", "-o6000", "-r", "-!", "-p1",
                                        QString::fromStdString(option + Work("bridge.hex"))});
        ASSERT_EQ(bridge.code, kSuccess) << bridge.err.toStdString();
        ASSERT_EQ(Programmer({"+mega128", "-ab", "-o6000", "-r", "-!", "-p1",
                              option + Work("stand-in.hex")}),
                  kSuccess)
            << m_err;
        EXPECT_EQ(ReadText(Work("bridge.hex")), ReadText(Work("stand-in.hex")));
        EXPECT_EQ(bridge.out.toStdString(), m_out);
        EXPECT_TRUE(bridge.out.startsWith(" BLEV = 0\n EESV = 1\n"));
    }
}

TEST_F(BridgeThroughAvrdude, FuseFieldsAndLockModes) {
    // The fuse dialog's write: the fields as given, the other bits as read.
    const Finished fuses = Bridge({"+mega128", "-ab", "-o6000", "-e", "-w", "-v", "-!", "-p1",
                                   "-fsut=0,cksel=3,eesv=0,bsiz=1,wdton=0"});
    ASSERT_EQ(fuses.code, kSuccess) << fuses.err.toStdString();
    EXPECT_TRUE(Says(fuses, "avrdude command: avrdude -p m128 -c stk500v1 -P "));
    EXPECT_EQ(Status(), "signature 1E 97 02\nlfuse 0xC3\nhfuse 0x93\nefuse 0xFC\nlock 0xFF\n");

    WriteText(Work("program.hex"), SparseHex({{0, 0x12}, {1, 0x34}}));
    ASSERT_EQ(Bridge({"+mega128", "-w", "-v", "-l2", "-p1", "-cprogram.hex"}).code, kSuccess);
    EXPECT_EQ(Status(), "signature 1E 97 02\nlfuse 0xC3\nhfuse 0x93\nefuse 0xFC\nlock 0xFC\n");
    // LB2 reads all ones, as it does with the stand-in programmer.
    const Finished read = Bridge({"+mega128", "-r", "-p1", "-cread.hex"});
    ASSERT_EQ(read.code, kSuccess) << read.err.toStdString();
    EXPECT_EQ(Memory(Work("read.hex"), kMega128.flashSize),
              std::vector<std::uint8_t>(kMega128.flashSize, 0xFF));
    ASSERT_EQ(Programmer({"+mega128", "-r", "-p1"}), kSuccess) << m_err;
    EXPECT_EQ(read.out.toStdString(), m_out);

    // With LB1 programmed the fuses wait for an erase, and lock bits only go from 1 to 0: a
    // verifying run that asks otherwise refuses before it writes.
    const Finished lockedFuse = Bridge({"+mega128", "-w", "-v", "-p1", "-fsut=1"});
    EXPECT_EQ(lockedFuse.code, kVerifyFailed) << lockedFuse.err.toStdString();
    ASSERT_EQ(Bridge({"+mega128", "-w", "-v", "-p1", "-fblb1=2"}).code, kSuccess);
    const Finished lockBack = Bridge({"+mega128", "-w", "-v", "-p1", "-fblb1=3"});
    EXPECT_EQ(lockBack.code, kVerifyFailed) << lockBack.err.toStdString();
    ASSERT_EQ(Bridge({"+mega128", "-w", "-l1", "-p1"}).code, kSuccess);
    EXPECT_EQ(Status(), "signature 1E 97 02\nlfuse 0xC3\nhfuse 0x93\nefuse 0xFC\nlock 0xEC\n");
    ASSERT_EQ(Bridge({"+mega128", "-e", "-l1", "-p1"}).code, kSuccess);
    EXPECT_EQ(Status(), "signature 1E 97 02\nlfuse 0xC3\nhfuse 0x93\nefuse 0xFC\nlock 0xFE\n");
}

TEST_F(BridgeThroughAvrdude, FailuresEndWithTheContractsCodesAndChangeNothing) {
    WriteText(Work("settings.eep"), SparseHex({{0, 1}}));
    const std::string status = Status();
    const QStringList write = {"+mega128", "-w", "-v", "-p1", "-dsettings.eep"};

    ASSERT_EQ(Avrsim({"fault", "chip"}), 0) << m_err;
    const Finished chip = Bridge(write);
    EXPECT_EQ(chip.code, kChipUnknown) << chip.err.toStdString();
    EXPECT_TRUE(Says(chip, "expected signature")) << chip.err.toStdString();
    ASSERT_EQ(Avrsim({"fault", "none"}), 0) << m_err;

    const Finished missing = Bridge({"+mega128", "-w", "-v", "-p1", "-cmissing.hex"});
    EXPECT_EQ(missing.code, kFileFailed) << missing.err.toStdString();

    WriteConfig("programmer = stk500v1\nport1 = " + m_port.toStdString() + " \x01\n");
    const Finished badConfig = Bridge(write);
    EXPECT_EQ(badConfig.code, kBadCommand) << badConfig.err.toStdString();
    EXPECT_TRUE(Says(badConfig, "avreal.conf:2: ")) << badConfig.err.toStdString();
    WriteConfig("programmer = stk500v1\nport1 = " + m_port.toStdString() + "\n");

    m_server.Stop();
    const Finished stopped = Bridge({"+mega128", "-r", "-p1", "-dread.eep"});
    EXPECT_EQ(stopped.code, kNoConnection) << stopped.err.toStdString();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Work("read.eep"))));

    EXPECT_EQ(Status(), status);
}

}  // namespace

namespace {

// Images are written without their 0xFF stretches and verified whole: where the memory was not
// erased, the verification finds the old contents and the image is written whole once more.
// The EEPROM then ends as the image says; flash, which programming cannot set back to 1,
// fails as it always did.
TEST_F(BridgeThroughAvrdude, OldContentsUnderAnImagesFFBytesAreWrittenOver) {
    std::map<std::uint32_t, std::uint8_t> old, image;
    // The image: a flash page of bytes, every other one 0xFF, then a page it leaves out (0xFF
    // to its end, 600), where the old contents sit too.
    for (std::uint32_t a = 0; a < 64; ++a) old[a] = static_cast<std::uint8_t>(a + 1);
    for (std::uint32_t a = 256; a < 320; ++a) old[a] = static_cast<std::uint8_t>(a);
    for (std::uint32_t a = 0; a < 64; a += 2) image[a] = static_cast<std::uint8_t>(0x80 + a);
    for (std::uint32_t a = 1; a < 64; a += 2) image[a] = 0xFF;
    image[600] = 0x42;
    WriteText(Work("old.hex"), SparseHex(old));
    WriteText(Work("image.hex"), SparseHex(image));
    const std::string kRetried = "it was not erased";
    const struct {
        QStringList args;
        const char* oldMemory;  // "eeprom" or "flash"
        int code;
        bool retried;
    } kCases[] = {
        // EESAVE keeps the EEPROM through the erase.
        {{"+mega128", "-e", "-w", "-v", "-p1", "-dimage.hex"}, "eeprom", kSuccess, true},
        {{"+mega128", "-w", "-p1", "-dimage.hex"}, "eeprom", kSuccess, true},
        {{"+mega128", "-w", "-v", "-l1", "-p1", "-dimage.hex"}, "eeprom", kSuccess, true},
        // The erase leaves the flash blank, and the written part is all it takes.
        {{"+mega128", "-e", "-w", "-v", "-p1", "-cimage.hex"}, "flash", kSuccess, false},
        {{"+mega128", "-w", "-v", "-p1", "-cimage.hex"}, "flash", kVerifyFailed, true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        ASSERT_EQ(Avrsim({"reset"}), 0) << m_err;
        ASSERT_EQ(Bridge({"+mega128", "-w", "-v", "-p1", "-feesv=0"}).code, kSuccess);
        const QString option = std::string(c.oldMemory) == "flash" ? "-cold.hex" : "-dold.hex";
        ASSERT_EQ(Bridge({"+mega128", "-w", "-p1", option}).code, kSuccess);

        const Finished run = Bridge(c.args);
        EXPECT_EQ(run.code, c.code) << run.err.toStdString();
        EXPECT_EQ(run.err.contains(QString::fromStdString(kRetried)), c.retried)
            << run.err.toStdString();
        if (c.code != kSuccess) continue;
        ASSERT_EQ(Avrsim({"dump", c.oldMemory, Work("after.hex")}), 0) << m_err;
        const std::size_t size =
            std::string(c.oldMemory) == "flash" ? kMega128.flashSize : kMega128.eepromSize;
        const std::vector<std::uint8_t> memory = Memory(Work("after.hex"), size);
        for (std::uint32_t a = 0; a <= 600; ++a) {
            const auto named = image.find(a);
            ASSERT_EQ(memory[a], named == image.end() ? 0xFF : named->second) << "at " << a;
        }
    }
}

}  // namespace
