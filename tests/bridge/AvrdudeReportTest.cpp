/*
 * Checks MapAvrdudeFailure and PhaseOfReportLine against avrdude's text output. The first test
 * feeds whole reports for each kind of failure and expects an exit code, a non-empty meaning, the
 * controllerSilent flag and, where given, the line quoted as evidence. The next two fix which
 * lines may decide: names the caller passes in, continuation and listing lines, and lines starting
 * with another program's name must not. The last maps single output lines to short phase texts or
 * to none.
 */
#include <gtest/gtest.h>

#include "FailureMapping.h"
#include "ProgressLines.h"
#include "programmer-contract/ExitCodes.h"

namespace {

// Reports of avrdude 7.1 (Debian 12) as it printed them for each failure.
TEST(FailureMapping, AvrdudeReportsMapOntoTheExitCodes) {
    // One failure as avrdude reported it; `what` labels the case in failure messages.
    const struct {
        const char* what;
        // The whole report, with its blank lines and closing banner.
        const char* report;
        int code;
        // Expected evidence: nullptr leaves it unchecked, while an empty string requires empty
        // evidence, as for reports with nothing known.
        const char* evidence;
        // Set only where the programmer answered but the controller did not: a USBasp without a
        // target, and signatures of all ones or all zeros.
        bool controllerSilent = false;
    } kCases[] = {
        {"no serial port",
         "avrdude OS error: cannot open port /dev/ttyUSB0: No such file or directory\n"
         "avrdude error: unable to open programmer stk500v1 on port /dev/ttyUSB0\n\n"
         "avrdude done.  Thank you.\n\n",
         kNoConnection,
         "avrdude OS error: cannot open port /dev/ttyUSB0: No such file or directory"},
        {"no USBasp plugged in",
         "avrdude error: cannot find USB device with vid=0x16c0 pid=0x5dc vendor='www.fischl.de' "
         "product='USBasp'\n"
         "avrdude error: unable to open programmer usbasp on port usb\n\navrdude done.  Thank "
         "you.\n",
         kNoConnection, nullptr},
        {"no AVRISP mkII plugged in",
         "avrdude error: unable to open programmer avrispmkII on port usb\n\n"
         "avrdude done.  Thank you.\n",
         kNoConnection, nullptr},
        {"a port that is no serial port",
         "avrdude OS error: cannot set attributes for port /dev/null: Inappropriate ioctl for "
         "device\navrdude error: unable to open programmer stk500v1 on port /dev/null\n",
         kNoConnection, nullptr},
        {"an STK500 that does not answer",
         "avrdude error: programmer is not responding\n"
         "avrdude warning: attempt 1 of 10: not in sync: resp=0x00\n"
         "avrdude error: programmer is not responding\n"
         "avrdude warning: attempt 10 of 10: not in sync: resp=0x00\n"
         "avrdude error: unable to open programmer stk500v1 on port /tmp/stk\n",
         kNoConnection, "avrdude error: programmer is not responding"},
        {"a USBasp without a target",
         "avrdude error: program enable: target does not answer (0x01)\n"
         "avrdude error: initialization failed, rc=-1\n"
         "        - double check the connections and try again\n",
         kNoConnection, nullptr, true},
        {"another chip",
         "avrdude: AVR device initialized and ready to accept instructions\n"
         "avrdude: device signature = 0x1e9701 (probably m103)\n"
         "avrdude error: expected signature for ATmega128 is 1E 97 02\n"
         "        double check chip or use -F to override this check\n\n"
         "avrdude done.  Thank you.\n",
         kChipUnknown, "avrdude error: expected signature for ATmega128 is 1E 97 02"},
        // A controller that does not answer: no valid signature is no connection.
        {"a signature of all ones",
         "avrdude: device signature = 0xffffff (probably .xmega) (retrying)\n"
         "avrdude: device signature = 0xffffff (probably .xmega)\n"
         "avrdude error: Yikes!  Invalid device signature.\n"
         "avrdude error: expected signature for ATmega128 is 1E 97 02\n"
         "        Double check connections and try again, or use -F to override\n"
         "        this check.\n",
         kNoConnection, "avrdude error: Yikes!  Invalid device signature.", true},
        {"a signature of all zeros",
         "avrdude: device signature = 0x000000 (retrying)\n"
         "avrdude: device signature = 0x000000\n"
         "avrdude error: Yikes!  Invalid device signature.\n"
         "avrdude error: expected signature for ATmega128 is 1E 97 02\n",
         kNoConnection, nullptr, true},
        {"a flash that does not verify",
         "avrdude: verifying flash memory against program.hex\n\n"
         "Reading | ################################################## | 100% 0.00s\n\n"
         "avrdude warning: verification mismatch\n"
         "        device 0x01 != input 0x00 at addr 0x0000 (error)\n"
         "avrdude error: verification mismatch\n\navrdude done.  Thank you.\n",
         kVerifyFailed, "avrdude warning: verification mismatch"},
        {"a fuse the chip did not take",
         "avrdude: writing 1 byte lfuse ...\n ***failed;\navrdude: 1 byte of lfuse written\n"
         "avrdude: verifying lfuse memory against 0x1f\n"
         "avrdude warning: verification mismatch\n"
         "        device 0xe1 != input 0x1f at addr 0x0000 (error)\n"
         "avrdude error: verification mismatch\n",
         kVerifyFailed, nullptr},
        {"a missing image",
         "avrdude OS error: file /w/missing.hex is not readable: No such file or directory\n\n"
         "avrdude done.  Thank you.\n",
         kFileFailed, nullptr},
        {"a malformed image",
         "avrdude error: invalid record at line 1 of /w/bad.hex\n"
         "avrdude error: read from file /w/bad.hex failed\n",
         kFileFailed, "avrdude error: invalid record at line 1 of /w/bad.hex"},
        {"an output file that cannot be created",
         "avrdude OS error: file /nonexistdir/x.hex is not writeable: No such file or directory\n",
         kFileFailed, nullptr},
        {"an unknown programmer id",
         "avrdude error: cannot find programmer id usbsap\n\nValid programmers are:\n"
         "  2232hio            = 2232hio based on FT2232H with buffer and LEDs\n",
         kBadCommand, "avrdude error: cannot find programmer id usbsap"},
        {"a bad baud rate", "avrdude error: invalid baud rate specified 'fast'\n", kBadCommand,
         nullptr},
        // Nothing known: the run failed somewhere on the way to the controller.
        {"an unknown report", "avrdude: something new\n", kNoConnection, ""},
        {"no report at all", "", kNoConnection, ""},
    };
    // Each case runs with the program name "avrdude" and an empty list of names.
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        const MappedFailure failure = MapAvrdudeFailure(c.report, "avrdude", {});
        // The all-ones and all-zeros cases also print "expected signature for", as "another chip"
        // does, yet must give kNoConnection rather than kChipUnknown.
        EXPECT_EQ(failure.code, c.code);
        // Even an unknown or empty report must carry a meaning.
        EXPECT_FALSE(failure.meaning.empty());
        EXPECT_EQ(failure.controllerSilent, c.controllerSilent);
        if (c.evidence) {
            // Each evidence checked here is the first error or warning line of its report.
            EXPECT_EQ(failure.evidence, c.evidence);
        }
    }
}

// A file or port name may hold any text the mapping looks for; only what avrdude says of its
// own decides. Each row names the program file and the port after one of those texts, in a
// run whose flash did not verify.
TEST(FailureMapping, NamesAvrdudeRepeatsNeverDecide) {
    // Texts found in avrdude's diagnostics for connection, file, command and signature failures;
    // each is built into both a file name and a port name below.
    const char* const kPhrases[] = {"cannot find programmer id",
                                    "invalid baud rate",
                                    "cannot find part",
                                    "cannot open config file",
                                    "Usage: ",
                                    "is not readable",
                                    "is not writeable",
                                    "read from file",
                                    "write to file",
                                    "invalid record at line",
                                    "checksum mismatch at line",
                                    "out of range at line",
                                    "cannot open port",
                                    "unable to open programmer",
                                    "not responding",
                                    "not in sync",
                                    "cannot find USB device",
                                    "did not find any",
                                    "timeout",
                                    "target does not answer",
                                    "target doesn't answer",
                                    "initialization failed",
                                    "Target not detected",
                                    "unable to read signature",
                                    "Invalid device signature",
                                    "expected signature for",
                                    "differs in signature",
                                    "signature does not match"};
    for (const char* phrase : kPhrases) {
        SCOPED_TRACE(phrase);
        // The file name shows up in the input-file and verify lines and the port in an "avrdude:"
        // line, so each phrase sits on avrdude's own lines too.
        const std::string file = std::string("/w/") + phrase + "-fix.hex";
        const std::string port = std::string("/dev/serial/by-id/") + phrase;
        const std::string report =
            "avrdude: AVR device initialized and ready to accept instructions\n"
            "avrdude: device signature = 0x1e9702 (probably m128)\n"
            "avrdude: reading input file " +
            file +
            " for flash\n"
            "avrdude: writing 256 bytes flash ...\n"
            "avrdude: verifying flash memory against " +
            file +
            "\n"
            "avrdude warning: verification mismatch\n"
            "        device 0x01 != input 0x00 at addr 0x0000 (error)\n"
            "avrdude error: verification mismatch\n"
            "avrdude: port " +
            port +
            " left as it was\n"
            "\navrdude done.  Thank you.\n";
        // Both names are passed in, so their text can be told from avrdude's own words; only the
        // verification mismatch is left to decide.
        const MappedFailure failure = MapAvrdudeFailure(report, "avrdude", {file, port});
        EXPECT_EQ(failure.code, kVerifyFailed) << failure.evidence;
        // The warning precedes the error line with the same words and is the one quoted.
        EXPECT_EQ(failure.evidence, "avrdude warning: verification mismatch");
    }
}

// Lines avrdude did not write as its own diagnostics (continuations, listings) never decide,
// nor does another program's name at the start of a line.
TEST(FailureMapping, OnlyAvrdudesOwnLinesDecide) {
    // With the program name "avrdude-7.1", the first line is an indented continuation holding
    // "timeout", the second a listing holding "not in sync", the third starts with "avrdudex";
    // each holds a phrase from the list above, and only the last line starts with the given name.
    const MappedFailure failure = MapAvrdudeFailure(
        "        double check the timeout and try again\n"
        "Valid programmers are: not in sync\n"
        "avrdudex error: cannot open port\n"
        "avrdude-7.1 error: verification mismatch\n",
        "avrdude-7.1", {});
    EXPECT_EQ(failure.code, kVerifyFailed);
    EXPECT_EQ(failure.evidence, "avrdude-7.1 error: verification mismatch");
    // Verbose, avrdude names the function that speaks.
    EXPECT_EQ(MapAvrdudeFailure("avrdude main() error: Yikes!  Invalid device signature.\n",
                                "avrdude", {})
                  .code,
              kNoConnection);
}

// The cases show lfuse, hfuse and efuse all naming fuses while lock has its own phase, and the
// memory name deciding, so the "lock" in a file path still gives "Verifying flash".
TEST(ProgressLines, AvrdudePhasesBecomeOneShortLineEach) {
    const struct {
        const char* line;
        const char* phase;  // nullptr: no phase
    } kCases[] = {
        {"avrdude: AVR device initialized and ready to accept instructions",
         "Connected to the controller"},
        {"avrdude: erasing chip", "Erasing the chip"},
        {"avrdude: writing 1 byte lfuse ...", "Writing fuses"},
        {"avrdude: writing 1 byte lock ...", "Writing lock bits"},
        {"avrdude: writing 131072 bytes flash ...", "Writing flash"},
        {"avrdude: writing 32 bytes eeprom ...", "Writing EEPROM"},
        {"avrdude: verifying flash memory against /w/lock flash.hex", "Verifying flash"},
        {"avrdude: verifying hfuse memory against 0xcf", "Verifying fuses"},
        {"avrdude: reading flash memory ...", "Reading flash"},
        {"avrdude: reading efuse memory ...", "Reading fuses"},
        {"avrdude: reading input file /w/flash.hex for flash", nullptr},
        {"avrdude: writing output file <stdout>", nullptr},
        {"avrdude: 32 bytes of flash written", nullptr},
        {"avrdude: device signature = 0x1e9702 (probably m128)", nullptr},
        {"Writing | ################################################## | 100% 0.00s", nullptr},
        {"avrdude error: verification mismatch", nullptr},
    };
    // Input and output file lines, byte counts, the signature line, progress bars and errors give
    // no phase.
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.line);
        const std::optional<std::string> phase = PhaseOfReportLine(c.line);
        if (c.phase) {
            EXPECT_EQ(phase, c.phase);
        } else {
            // GoogleTest builds the streamed message only when the check fails, that is when phase
            // holds a value, so the dereference always has one.
            EXPECT_FALSE(phase.has_value()) << *phase;
        }
    }
}

}  // namespace
