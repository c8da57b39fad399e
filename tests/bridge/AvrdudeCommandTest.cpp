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

TEST(AvrdudeCommand, EachRequestBecomesTheseAvrdudeCalls) {
    const struct {
        std::string args;               // the programmer's options
        std::optional<FuseBytes> read;  // what the fuse read finds, when one is needed
        std::string command;            // the run's avrdude call; empty: none
    } kCases[] = {
        // The update's five runs, as qor passes them.
        {"+mega128 -ab -o6000 -r -p1 -dsettings.eep", std::nullopt,
         kBase + "-U eeprom:r:/tmp/s/eeprom.hex:i" + kFuseReads},
        {std::string("+mega128 -ab -o6000 -e -w -v -p1 ") + kUpdateFuses, kNew,
         kBase + "-e -U hfuse:w:0xcf:m -U lfuse:w:0x1f:m -U efuse:w:0xff:m"},
        {"+mega128 -ab -o6000 -w -v -p1 -cprogram.hex", std::nullopt,
         kBase + "-D -U flash:w:program.hex:i"},
        {"+mega128 -ab -o6000 -w -v -p1 -fblb0=2,blb1=2", kUpdated, kBase + "-U lock:w:0xeb:m"},
        {"+mega128 -ab -o6000 -w -v -l1 -p1 -dsettings.eep", FuseBytes{0x1F, 0xCF, 0xFF, 0xEB},
         kBase + "-U eeprom:w:settings.eep:i -U lock:w:0xea:m"},
        // The reads, auto-programming and the fuse dialog.
        {"+mega128 -ab -o6000 -r -! -p1 -cprogram.hex", std::nullopt,
         kBase + "-U flash:r:/tmp/s/flash.hex:i" + kFuseReads},
        {"+mega128 -ab -o6000 -e -! -w -v -p1 -cprogram.hex", std::nullopt,
         kBase + "-e -U flash:w:program.hex:i"},
        {"+mega128 -ab -o6000 -r -dn.dat -! -p1", std::nullopt,
         kBase + "-U eeprom:r:/tmp/s/eeprom.hex:i" + kFuseReads},
        // Lock fields only, after an erase: the lock byte is all ones, nothing to read.
        {"+mega128 -e -w -v -p1 -fblb1=0", std::nullopt, kBase + "-e -U lock:w:0xcf:m"},
        // No verification asked for: avrdude's is turned off.
        {"+mega128 -w -p1 -cprogram.hex -dsettings.eep", std::nullopt,
         kBase + "-D -V -U flash:w:program.hex:i -U eeprom:w:settings.eep:i"},
        {"+mega128 -w -l2 -p1", kNew, kBase + "-V -U lock:w:0xfc:m"},
        // Fields that already hold their values: the fuse read was the whole run.
        {"+mega128 -w -v -p1 -fsut=2,cksel=1,", kNew, ""},
        // A run that writes nothing still reaches the controller, so a fault shows.
        {"+mega128 -w -v -p1", std::nullopt, "avrdude -p m128 -c usbasp -P usb"},
        {"+mega128 -e -p1", std::nullopt, kBase + "-e"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.args);
        const ProgrammerRequest request = ParseCommandLine(Words(c.args), kMega128);
        ASSERT_EQ(NeedsFuseRead(request), c.read.has_value());
        const RunPlan plan = PlanRun(kUsbasp, request, c.read, kScratch);
        ASSERT_EQ(plan.command.has_value(), !c.command.empty());
        if (plan.command) {
            EXPECT_EQ(*plan.command, Words(c.command));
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
        ParseCommandLine({"+mega128", "-w", "-v", "-c/home/a b/прошивка.hex"}, kMega128);
    const RunPlan plan = PlanRun(arduino, request, std::nullopt, kScratch);
    ASSERT_TRUE(plan.command.has_value());
    EXPECT_EQ(plan.command->back(), "flash:w:/home/a b/прошивка.hex:i");
    EXPECT_EQ(ShellQuoted(*plan.command),
              "/usr/local/bin/avrdude -p m128 -c stk500v1 -P /dev/ttyACM0 -b 19200 -D -U "
              "'flash:w:/home/a b/прошивка.hex:i'");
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
