/*
 * Checks how avreal.conf is read. ParseBridgeConfig takes text and a file name and returns a
 * BridgeConfig, or throws a ConfigError whose message starts with that name; when one line is at
 * fault, the message also gives its line number. LoadBridgeConfig reads the named file and refuses
 * one that is missing or too large. ConfigDirectory chooses the directory to read the
 * configuration from, using the path the program was started by and the current directory.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "BridgeConfig.h"
#include "ConfigLocation.h"
#include "ScratchDir.h"

namespace fs = std::filesystem;

namespace {

TEST(BridgeConfig, ReadsEveryKeyWithCommentsAndBlanks) {
    // The text mixes CRLF and LF endings, a leading mark, indented comment lines, a blank line and
    // spaces around '=' and after values. Each value is trimmed at both ends but keeps its inner
    // spaces, its '#' and its non-ASCII letters. port3 is accepted even though port2 is absent.
    const BridgeConfig config = ParseBridgeConfig(
        "\xEF\xBB\xBF# Arduino as ISP on the first serial adapter\r\n"
        "\n"
        "  programmer =  stk500v1  \r\n"
        "   # the port below is avrdude's -P\n"
        "port1=/dev/ttyUSB0\n"
        "port3 = /dev/serial/by-id/usb-Прибор #1\n"
        "baud = 19200\n"
        "avrdude = /opt/avrdude 7/bin/avrdude\n"
        "bitclock = 125kHz\n"
        "stall = 90\n",
        "avreal.conf");
    EXPECT_EQ(config.bitclock, "125kHz");
    // stall is read as a whole number of seconds, 90 here.
    EXPECT_EQ(config.stall, std::chrono::seconds(90));
    // Each accepted form (a bare number, a decimal, or a number with a unit) comes back exactly as
    // written.
    for (const char* bitclock : {"8", "8.5", "1MHz", "32000Hz"}) {
        EXPECT_EQ(ParseBridgeConfig("programmer = usbasp\nbitclock = " + std::string(bitclock),
                                    "avreal.conf")
                      .bitclock,
                  bitclock);
    }
    EXPECT_EQ(config.programmer, "stk500v1");
    EXPECT_EQ(config.Port(1), "/dev/ttyUSB0");
    EXPECT_EQ(config.baud, "19200");
    EXPECT_EQ(config.avrdude, "/opt/avrdude 7/bin/avrdude");
    // A port that was never given is an error only when it is asked for: port1 and port3 parse,
    // but Port(2) throws.
    EXPECT_THROW(config.Port(2), ConfigError);
}

// A comment fills a line: '#' anywhere else is part of the value, since ports hold it.
TEST(BridgeConfig, HashInsideAValueIsKept) {
    const struct {
        const char* line;
        const char* port;
    } kCases[] = {
        {"port1 = /dev/serial/by-id/usb-Board #1", "/dev/serial/by-id/usb-Board #1"},
        {"port1 = /dev/ttyUSB#2", "/dev/ttyUSB#2"},
        {"port1 = # not a comment", "# not a comment"},
        {"port1 = /dev/ttyACM0   # the Arduino", "/dev/ttyACM0   # the Arduino"},
        {"\xEF\xBB\xBFport1 = usb", "usb"},  // the mark before the first key
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.line);
        // The programmer line is appended so the text is complete apart from the case under test.
        // The mark case passes only because its line is the first line of the text.
        const BridgeConfig config =
            ParseBridgeConfig(std::string(c.line) + "\nprogrammer = usbasp\n", "avreal.conf");
        EXPECT_EQ(config.Port(1), c.port);
    }
}

TEST(BridgeConfig, DefaultsAndMissingPortNameTheFile) {
    const BridgeConfig config =
        ParseBridgeConfig("programmer = usbasp\nport1 = usb", "dir/avreal.conf");
    // Without an avrdude key the value is the bare name 'avrdude', and baud stays unset.
    EXPECT_EQ(config.avrdude, "avrdude");
    EXPECT_FALSE(config.baud.has_value());
    try {
        config.Port(2);
        FAIL() << "no port2 given";
    } catch (const ConfigError& error) {
        // The message carries the file name exactly as passed, with no line number, because no
        // line is at fault.
        EXPECT_STREQ(error.what(), "dir/avreal.conf: no 'port2' for -p2");
    }
}

// Among the cases, baud refuses 0 and 12345678 while 19200 passes earlier, and stall refuses 0 and
// 3601 while 90 passes.
TEST(BridgeConfig, EachMalformedLineIsRefusedByFileAndLine) {
    const struct {
        const char* line;
        const char* says;
    } kCases[] = {
        {"programmer usbasp", "expected 'key = value'"},
        {"= usbasp", "expected 'key = value'"},
        {"prog ram = usbasp", "expected 'key = value'"},
        {"colour = blue", "unknown key 'colour'"},
        {"port4 = /dev/ttyS3", "unknown key 'port4'"},
        {"port2 =", "'port2' has no value"},
        {"port2 = \t", "'port2' has no value"},
        // A comment after a value is part of it; an id has no room for one.
        {"programmer = usbasp # the USBasp", "no avrdude programmer id"},
        {"\xEF\xBB\xBFport2 = usb", "expected 'key = value'"},  // a mark inside the file
        {"port2 = /dev/tty\x1b[2J", "control character"},
        {"port2 = a\tb", "control character"},
        {"port2 = -F", "must not start with '-'"},
        {"programmer = usbasp", "'programmer' given twice"},
        {"programmer2 = x", "unknown key"},
        {"port1 = usb", "'port1' given twice"},
        {"baud = fast", "baud must be a number"},
        {"baud = 0", "baud must be a number"},
        {"baud = 12345678", "baud must be a number"},
        {"avrdude = a\x7f", "control character"},
        {"bitclock = fast", "bitclock must be a period"},
        {"bitclock = 0", "bitclock must be a period"},
        {"bitclock = 0.0kHz", "bitclock must be a period"},
        {"bitclock = 1.", "bitclock must be a period"},
        {"bitclock = 125 kHz", "bitclock must be a period"},
        {"stall = 0", "stall must be a number of seconds"},
        {"stall = 3601", "stall must be a number of seconds"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.line);
        const std::string text = "programmer = usbasp\nport1 = usb\n\n# the third line is blank\n" +
                                 std::string(c.line) + "\n";
        try {
            ParseBridgeConfig(text, "/w/avreal.conf");
            ADD_FAILURE() << "accepted";
        } catch (const ConfigError& error) {
            const std::string message = error.what();
            EXPECT_EQ(message.rfind("/w/avreal.conf:5: ", 0), 0u) << message;
            EXPECT_NE(message.find(c.says), std::string::npos) << message;
        }
    }
}

TEST(BridgeConfig, NoProgrammerOrNoFileNamesTheFile) {
    // The inner try checks the message and then rethrows, so EXPECT_THROW still sees the
    // ConfigError.
    EXPECT_THROW(
        {
            try {
                ParseBridgeConfig("port1 = usb\n", "x/avreal.conf");
            } catch (const ConfigError& error) {
                EXPECT_STREQ(error.what(),
                             "x/avreal.conf: no 'programmer' (the avrdude programmer id)");
                throw;
            }
        },
        ConfigError);
    ScratchDir scratch;
    try {
        LoadBridgeConfig("missing/avreal.conf");
        FAIL() << "no file";
    } catch (const ConfigError& error) {
        EXPECT_NE(std::string(error.what()).find("missing/avreal.conf"), std::string::npos);
    }
    // 100 KiB of '#' is a single comment line, so its refusal can only come from the file's size.
    std::ofstream("huge.conf") << std::string(100 * 1024, '#');
    EXPECT_THROW(LoadBridgeConfig("huge.conf"), ConfigError);
}

// The link in work points at the file in installed. Each expected result is the directory of the
// path as given, so resolving the link would wrongly answer 'installed'.
TEST(ConfigLocation, TheDirectoryAsStartedNotWhereALinkLeads) {
    ScratchDir scratch;
    const fs::path here = fs::current_path();
    fs::create_directories("installed");
    fs::create_directories("work");
    std::ofstream("installed/avreal32.exe") << "";
    fs::create_symlink(here / "installed/avreal32.exe", "work/avreal32.exe");

    EXPECT_EQ(ConfigDirectory(here.string() + "/work/avreal32.exe", "/elsewhere"), here / "work");
    EXPECT_EQ(ConfigDirectory("work/avreal32.exe", "/elsewhere"), "work");
    // A path whose only directory part is '.' or '/' yields that part itself, never an empty path.
    EXPECT_EQ(ConfigDirectory("./avreal32.exe", "/elsewhere"), ".");
    EXPECT_EQ(ConfigDirectory("/avreal32.exe", "/elsewhere"), "/");
    // A bare name: qor's command interpreter found it in the current directory.
    EXPECT_EQ(ConfigDirectory("avreal32.exe", here / "work"), here / "work");
    // avreal.exe does not exist in work, so a bare name missing from the given directory is
    // refused, and the message names that directory.
    try {
        ConfigDirectory("avreal.exe", here / "work");
        FAIL() << "not in the current directory";
    } catch (const ConfigError& error) {
        EXPECT_NE(std::string(error.what()).find((here / "work").string()), std::string::npos);
    }
}

}  // namespace
