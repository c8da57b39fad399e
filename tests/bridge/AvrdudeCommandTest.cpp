#include <gtest/gtest.h>

#include <optional>
#include <sstream>

#include "AvrdudeCommand.h"
#include "programmer-contract/CommandLine.h"

namespace {

using Command = std::vector<std::string>;

std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

const AvrdudeTarget kUsbasp{"avrdude", "usbasp", "usb", std::nullopt};
const ReadScratch kScratch{"/tmp/s/flash.hex", "/tmp/s/eeprom.hex"};
const std::string kBase = "avrdude -p m128 -c usbasp -P usb ";
const std::string kFuseReads = " -U lfuse:r:-:h -U hfuse:r:-:h -U efuse:r:-:h -U lock:r:-:h";
const char* const kUpdateFuses =
    "-fsut=1,boden=0,blev=0,ocden=1,cksel=F,jtagen=1,ckopt=0,eesv=1,bsiz=3,brst=1,m103c=1,wdton=1";

// A new controller, and one after the update's fuse run.
constexpr FuseBytes kNew{0xE1, 0x99, 0xFD, 0xFF};
constexpr FuseBytes kUpdated{0x1F, 0xCF, 0xFF, 0xFF};

// Images as the bridge stages them: the program and the settings read back from a controller
// hold 0xFF stretches, so their written parts leave something out.
const WriteFiles kImages{ImagePaths{"/tmp/s/flash-written.hex", "/tmp/s/flash-whole.hex", true},
                         ImagePaths{"/tmp/s/eeprom-written.hex", "/tmp/s/eeprom-whole.hex", true}};
const std::string kFlashWrite = " -U flash:w:/tmp/s/flash-written.hex:i";
const std::string kFlashVerify = " -U flash:v:/tmp/s/flash-whole.hex:i";
const std::string kEepromWrite = " -U eeprom:w:/tmp/s/eeprom-written.hex:i";
const std::string kEepromVerify = " -U eeprom:v:/tmp/s/eeprom-whole.hex:i";

// Every run of qor, with the avrdude calls it used to make (the fuse read counted) beside the
// ones it makes now; the programmer check (avrdude -c ID/At) reaches no controller and is left
// out of both.
TEST(AvrdudeCommand, EachRequestBecomesTheseAvrdudeCalls) {
    const struct {
        std::string args;               // the programmer's options
        std::optional<FuseBytes> read;  // what the fuse read finds, when one is needed
        std::string command;            // the run's avrdude call; empty: none
        int callsBefore;                // what the run cost before images were trimmed
    } kCases[] = {
        // The update's five runs, as qor passes them: eight calls before, six now.
        {"+mega128 -ab -o6000 -r -p1 -dsettings.eep", std::nullopt,
         kBase + "-U eeprom:r:/tmp/s/eeprom.hex:i" + kFuseReads, 1},
        {std::string("+mega128 -ab -o6000 -e -w -v -p1 ") + kUpdateFuses, kNew,
         kBase + "-e -V -U hfuse:w:0xcf:m -U hfuse:v:0xcf:m -U lfuse:w:0x1f:m -U lfuse:v:0x1f:m "
                 "-U efuse:w:0xff:m -U efuse:v:0xff:m",
         2},
        {"+mega128 -ab -o6000 -w -v -p1 -cprogram.hex", std::nullopt,
         kBase + "-D -V" + kFlashWrite + kFlashVerify, 1},
        // Lock bits unread: the byte with the asked bits programmed, checked on what it reads.
        {"+mega128 -ab -o6000 -w -v -p1 -fblb0=2,blb1=2", std::nullopt,
         kBase + "-V -U lock:w:0xeb:m" + kFuseReads, 2},
        {"+mega128 -ab -o6000 -w -v -l1 -p1 -dsettings.eep", std::nullopt,
         kBase + "-V" + kEepromWrite + kEepromVerify + " -U lock:w:0xfe:m" + kFuseReads, 2},
        // Both reads.
        {"+mega128 -ab -o6000 -r -! -p1 -cprogram.hex", std::nullopt,
         kBase + "-U flash:r:/tmp/s/flash.hex:i" + kFuseReads, 1},
        {"+mega128 -ab -o6000 -r -dn.dat -! -p1", std::nullopt,
         kBase + "-U eeprom:r:/tmp/s/eeprom.hex:i" + kFuseReads, 1},
        // Auto-programming's four steps: fuses, flash, settings, lock bits.
        {std::string("+mega128 -ab -o6000 -e -w -v -p1 ") + kUpdateFuses, kNew,
         kBase + "-e -V -U hfuse:w:0xcf:m -U hfuse:v:0xcf:m -U lfuse:w:0x1f:m -U lfuse:v:0x1f:m "
                 "-U efuse:w:0xff:m -U efuse:v:0xff:m",
         2},
        {"+mega128 -ab -o6000 -e -w -v -p1 -cprogram.hex", std::nullopt,
         kBase + "-e -V" + kFlashWrite + kFlashVerify, 1},
        {"+mega128 -ab -o6000 -w -v -p1 -dsettings.eep", std::nullopt,
         kBase + "-V" + kEepromWrite + kEepromVerify, 1},
        {"+mega128 -ab -o6000 -w -v -p1 -fblb0=3,blb1=2", std::nullopt,
         kBase + "-V -U lock:w:0xef:m" + kFuseReads, 2},
        // The fuse dialog's write: fuse fields are replaced, so the other bits are read first.
        {"+mega128 -ab -o6000 -e -w -v -! -p1 -fsut=1,cksel=F,blb0=2", kUpdated,
         kBase + "-e -V -U lock:w:0xfb:m -U lock:v:0xfb:m", 2},
        // Lock fields only, after an erase: the lock byte is all ones, avrdude checks it.
        {"+mega128 -e -w -v -p1 -fblb1=0", std::nullopt,
         kBase + "-e -V -U lock:w:0xcf:m -U lock:v:0xcf:m", 1},
        // No verification asked for: the whole images are still compared, since without the
        // erase the memory may hold old contents where the written part leaves 0xFF out.
        {"+mega128 -w -p1 -cprogram.hex -dsettings.eep", std::nullopt,
         kBase + "-D -V" + kFlashWrite + kFlashVerify + kEepromWrite + kEepromVerify, 1},
        {"+mega128 -w -l2 -p1", std::nullopt, kBase + "-V -U lock:w:0xfc:m", 2},
        // Fields that already hold their values: the fuse read was the whole run.
        {"+mega128 -w -v -p1 -fsut=2,cksel=1,", kNew, "", 1},
        // A run that writes nothing still reaches the controller, so a fault shows.
        {"+mega128 -w -v -p1", std::nullopt, "avrdude -p m128 -c usbasp -P usb", 1},
        {"+mega128 -e -p1", std::nullopt, kBase + "-e", 1},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.args);
        const ProgrammerRequest request = ParseCommandLine(Words(c.args), kMega128);
        ASSERT_EQ(NeedsFuseRead(request), c.read.has_value());
        const RunPlan plan = PlanRun(kUsbasp, request, c.read, kScratch, kImages, false);
        ASSERT_EQ(plan.command.has_value(), !c.command.empty());
        if (plan.command) {
            EXPECT_EQ(*plan.command, Words(c.command));
        }
        const int calls = int{c.read.has_value()} + int{plan.command.has_value()};
        EXPECT_LE(calls, c.callsBefore);
    }
}

TEST(AvrdudeCommand, AFailedVerificationWritesTheImagesWhole) {
    const struct {
        std::string args;
        WriteFiles images;
        bool trimmed;
        std::string whole;  // the second call; empty: none, since nothing was left out
    } kCases[] = {
        {"+mega128 -w -v -l1 -p1 -dsettings.eep", kImages, true,
         kBase + "-V -U eeprom:w:/tmp/s/eeprom-whole.hex:i" + kEepromVerify +
             " -U lock:w:0xfe:m" + kFuseReads},
        // Without -v the whole image is written and left unverified, as it always was.
        {"+mega128 -w -p1 -cprogram.hex", kImages, true,
         kBase + "-D -V -U flash:w:/tmp/s/flash-whole.hex:i"},
        // An image without 0xFF stretches was written whole the first time.
        {"+mega128 -w -v -p1 -cprogram.hex",
         {ImagePaths{"/tmp/s/flash-written.hex", "/tmp/s/flash-whole.hex", false}, {}}, false,
         ""},
        // All 0xFF: nothing to write, only the verification.
        {"+mega128 -e -w -v -p1 -dsettings.eep",
         {{}, ImagePaths{std::nullopt, "/tmp/s/eeprom-whole.hex", true}}, true,
         kBase + "-e -V -U eeprom:w:/tmp/s/eeprom-whole.hex:i" + kEepromVerify},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.args);
        const ProgrammerRequest request = ParseCommandLine(Words(c.args), kMega128);
        EXPECT_EQ(PlanRun(kUsbasp, request, std::nullopt, kScratch, c.images, false).trimmedImages,
                  c.trimmed);
        if (!c.whole.empty()) {
            EXPECT_EQ(*PlanRun(kUsbasp, request, std::nullopt, kScratch, c.images, true).command,
                      Words(c.whole));
        }
    }
}

TEST(AvrdudeCommand, FuseReadAndTheConfiguredPortAndBaud) {
    const AvrdudeTarget arduino{"/usr/local/bin/avrdude", "stk500v1", "/dev/ttyACM0", "19200"};
    EXPECT_EQ(
        FuseReadCommand(arduino),
        Words("/usr/local/bin/avrdude -p m128 -c stk500v1 -P /dev/ttyACM0 -b 19200" + kFuseReads));
    // A path with blanks stays one argument.
    const ProgrammerRequest request =
        ParseCommandLine({"+mega128", "-w", "-v", "-c/home/прошивка.hex"}, kMega128);
    const WriteFiles images{ImagePaths{"/tmp/a b/flash-written.hex", "/tmp/a b/flash-whole.hex",
                                       true},
                            {}};
    const RunPlan plan = PlanRun(arduino, request, std::nullopt, kScratch, images, false);
    ASSERT_TRUE(plan.command.has_value());
    EXPECT_EQ(plan.command->back(), "flash:v:/tmp/a b/flash-whole.hex:i");
    EXPECT_EQ(ShellQuoted(*plan.command),
              "/usr/local/bin/avrdude -p m128 -c stk500v1 -P /dev/ttyACM0 -b 19200 -D -V -U "
              "'flash:w:/tmp/a b/flash-written.hex:i' -U 'flash:v:/tmp/a b/flash-whole.hex:i'");
    EXPECT_EQ(ShellQuoted({"it's", ""}), "'it'\\''s' ''");
}

TEST(AvrdudeCommand, FuseBytesAsAvrdudePrintsThem) {
    EXPECT_EQ(ParseFuseBytes("0xe1\n0x99\n0xfd\n0xff\n"), (FuseBytes{0xE1, 0x99, 0xFD, 0xFF}));
    EXPECT_EQ(ParseFuseBytes("0x1F\r\n0xcf 0x3\n0x0\n"), (FuseBytes{0x1F, 0xCF, 0x03, 0x00}));
    for (const char* wrong : {"", "0xe1\n0x99\n0xfd\n", "0xe1\n0x99\n0xfd\n0xff\n0xff\n",
                              "0xe1 0x99 0xfd 225", "0xe1 0x99 0xfd 0x100", "0xe1 0x99 0xfd 0xg"}) {
        EXPECT_FALSE(ParseFuseBytes(wrong).has_value()) << wrong;
    }
}

}  // namespace
