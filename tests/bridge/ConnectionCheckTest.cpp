/*
 * Tests the connection check: JudgeCheck turns avrdude's exit code and report into a finding and
 * signature, FormatCheckResult and ParseCheckResult must carry that result through the dialog's
 * line unchanged, and CheckCommand must build a run that writes nothing.
 */
#include <gtest/gtest.h>

#include "ConnectionCheck.h"

namespace {

// The port here is the one echoed in the NoAccess case's report, so that case also checks that the
// echo is ignored.
const AvrdudeTarget kTarget{"avrdude", "stk500v1", "/dev/ttyUSB0", std::nullopt, std::nullopt};

// What avrdude 7.1 reports decides the finding; a signature of all ones or all zeros is no
// controller, and an echoed port name decides nothing.
TEST(ConnectionCheck, JudgesAvrdudesReport) {
    // Each case pairs an exit code and avrdude's report with the expected finding and signature;
    // the signature is upper-case spaced bytes, so 0x1e950f gives "1E 95 0F", and empty when no
    // signature line appears.
    const struct {
        int code;
        const char* report;
        CheckFinding finding;
        const char* signature;
    } kCases[] = {
        {0, "avrdude: device signature = 0x1e9702 (probably m128)\n", CheckFinding::PartFound,
         "1E 97 02"},
        {1,
         "avrdude: device signature = 0x1e950f (probably m328p)\n"
         "avrdude error: expected signature for ATmega128 is 1E 97 02\n",
         CheckFinding::OtherChip, "1E 95 0F"},
        {1,
         "avrdude: device signature = 0xffffff (retrying)\n"
         "avrdude error: Yikes!  Invalid device signature.\n",
         CheckFinding::NoController, "FF FF FF"},
        {1, "avrdude error: initialization failed, rc=-1\n", CheckFinding::NoController, ""},
        {1,
         "avrdude OS error: cannot open port /dev/ttyUSB0: Permission denied\n"
         "avrdude error: unable to open programmer stk500v1 on port /dev/ttyUSB0\n",
         CheckFinding::NoAccess, ""},
        {1, "avrdude error: cannot find USB device with vid=0x16c0 pid=0x5dc\n",
         CheckFinding::NoProgrammer, ""},
        {1, "avrdude error: programmer is not responding\n", CheckFinding::NoProgrammer, ""},
        {1, "something else entirely\n", CheckFinding::Failed, ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.report);
        const CheckResult result = JudgeCheck(c.code, c.report, kTarget);
        EXPECT_EQ(result.finding, c.finding);
        EXPECT_EQ(result.signature, c.signature);
        // The line the dialog reads back says the same.
        const std::optional<CheckResult> back = ParseCheckResult(FormatCheckResult(result));
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->finding, result.finding);
        EXPECT_EQ(back->signature, result.signature);
        EXPECT_EQ(back->evidence, result.evidence);
    }
    // Lines that do not parse give no result at all rather than a partial one.
    EXPECT_FALSE(ParseCheckResult("part 1E 97 02").has_value());
    EXPECT_FALSE(ParseCheckResult("maybe\tx").has_value());
}

TEST(ConnectionCheck, AsksAvrdudeToWriteNothing) {
    const std::vector<std::string> command = CheckCommand(kTarget);
    // "-n" must end the command.
    EXPECT_EQ(command.back(), "-n");
    // No "-U" memory operation may appear anywhere in the command.
    for (const std::string& word : command) EXPECT_FALSE(word.starts_with("-U")) << word;
}

}  // namespace
