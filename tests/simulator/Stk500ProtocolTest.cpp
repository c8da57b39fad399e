/*
 * Drives Stk500Protocol in process. Frames go in as hex text through Receive, and the reply bytes
 * are compared as hex text, against the device store in the test's DeviceDir. Bytes and Hex
 * convert between "30 20" style text and raw bytes, Prepare saves a starting DeviceState before a
 * conversation, and StoreIsFree probes the store's lock file with a non-blocking flock. The tests
 * cover a full conversation sent whole and a byte at a time, page and instruction writes, fuse,
 * lock and erase rules, sessions that end by leaving programming mode or by a quiet line, faults
 * armed through Avrsim, and damaged state files.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <sstream>

#include "DeviceSession.h"
#include "DeviceStore.h"
#include "SimulatorFixture.h"
#include "Stk500Protocol.h"

namespace {

// "30 20" to the bytes it names, and back.
std::string Bytes(std::string_view hex) {
    std::string bytes;
    std::istringstream in{std::string(hex)};
    // Reading stops at the first token that is not hex. Each value is cast to one byte, so "30 20"
    // gives the bytes 0x30 and 0x20.
    for (unsigned value; in >> std::hex >> value;) bytes += static_cast<char>(value);
    return bytes;
}

std::string Hex(std::string_view bytes) {
    std::string text;
    for (char c : bytes) {
        char byte[4];
        std::snprintf(byte, sizeof byte, "%02X", static_cast<unsigned char>(c));
        // Upper-case two-digit bytes joined by single blanks match the reply strings, and no bytes
        // give "".
        text += (text.empty() ? "" : " ") + std::string(byte);
    }
    return text;
}

struct Exchange {
    const char* what;
    const char* frames;
    const char* reply;
};

class Stk500ProtocolTest : public SimulatorTest {
protected:
    std::string Send(std::string_view hex) { return Hex(m_protocol.Receive(Bytes(hex))); }

    void Expect(std::initializer_list<Exchange> exchanges) {
        for (const Exchange& exchange : exchanges) {
            EXPECT_EQ(Send(exchange.frames), exchange.reply) << exchange.what;
        }
    }

    void Prepare(const DeviceState& device) {
        DeviceStore(DeviceDir().toStdString(), kMega128).SaveDevice(device);
    }

    // Whether another process could take the device store now.
    bool StoreIsFree() const {
        const std::string lock = DeviceDir().toStdString() + "/lock";
        const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        // flock locks belong to the open file description, so this fresh open conflicts even with
        // a lock held by m_session in this process. close drops the probe's own lock again.
        const bool free = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        ::close(fd);
        return free;
    }

    std::ostringstream m_log;
    DeviceSession m_session{DeviceDir().toStdString()};
    // m_protocol is declared after m_session and m_log because members are built in declaration
    // order and it is built from both.
    Stk500Protocol m_protocol{m_session, m_log};
};

const Exchange kConversation[] = {
    {"sync", "30 20", "14 10"},
    {"sign-on", "31 20", "14 41 56 52 20 53 54 4B 10"},
    {"a frame that does not end as it should", "30 21", "15"},
    {"an unknown command", "99 20", "12"},
    {"hardware and firmware versions", "41 80 20 41 81 20 41 82 20", "14 02 10 14 01 10 14 12 10"},
    {"an unknown parameter", "41 01 20", "14 01 11"},
    {"a parameter set and read back", "40 84 21 20 41 84 20", "14 10 14 21 10"},
    {"a parameter that can only be read", "40 80 05 20", "14 80 11"},
    {"device setup",
     "42 B2 00 00 01 01 01 01 03 FF FF FF FF 01 00 10 00 00 02 00 00 20 45 05 08 D7 A0 01 20",
     "14 10 14 10"},
    {"programming mode", "50 20", "14 10"},
    {"the signature", "75 20", "14 1E 97 02 10"},
    {"a signature byte by instruction", "56 30 00 01 00 20", "14 97 10"},
    {"fuse and lock bytes by instruction",
     "56 50 00 00 00 20 56 58 08 00 00 20 56 50 08 00 00 20 56 58 00 00 00 20",
     "14 E1 10 14 99 10 14 FD 10 14 FF 10"},
    {"an instruction the chip does not carry out", "56 4D 00 01 00 20", "14 00 11"},
    {"a flash page and an EEPROM page", "55 10 00 20 74 00 02 46 20 55 10 00 20 74 00 02 45 20",
     "14 10 14 FF FF 10 14 10 14 FF FF 10"},
    {"leaving programming mode", "51 20", "14 10"},
};

TEST_F(Stk500ProtocolTest, AnswersEveryFrameAsTheProgrammer) {
    std::string frames, replies;
    for (const Exchange& exchange : kConversation) {
        EXPECT_EQ(Send(exchange.frames), exchange.reply) << exchange.what;
        // Frames are joined with blanks, which Bytes skips, so the whole conversation can be
        // replayed as one byte stream.
        frames += std::string(" ") + exchange.frames;
        replies += std::string(replies.empty() ? "" : " ") + exchange.reply;
    }
    // The same conversation a byte at a time, as a serial line may deliver it.
    std::string received;
    // The first pass ended by leaving programming mode, so the replay starts from the same state
    // and must give the same replies.
    for (char byte : Bytes(frames)) received += m_protocol.Receive(std::string(1, byte));
    EXPECT_EQ(Hex(received), replies);
    EXPECT_TRUE(StoreIsFree());
}

// Flash pages are addressed in words, EEPROM pages in bytes; flash programming only clears
// bits, and nothing is written outside a memory.
TEST_F(Stk500ProtocolTest, WritesPagesWhereAvrdudeAddressesThem) {
    DeviceState device(kMega128);
    // Word address 0x10 is byte 0x20. Writing F1 over 0x0F can only clear bits, giving 0x01, which
    // the read-back and the final check expect.
    device.flash[0x20] = 0x0F;
    Prepare(device);
    Expect({
        {"programming mode", "30 20 50 20", "14 10 14 10"},
        {"flash page at word 0x10", "55 10 00 20 64 00 03 46 F1 22 33 20", "14 10 14 10"},
        {"EEPROM page at byte 0x10", "55 10 00 20 64 00 02 45 44 55 20", "14 10 14 10"},
        {"flash read back", "55 10 00 20 74 00 03 46 20", "14 10 14 01 22 33 10"},
        {"a flash page beyond the end", "55 FF FF 20 64 00 04 46 01 02 03 04 20", "14 10 14 11"},
        {"an EEPROM read beyond the end", "55 FE 0F 20 74 00 04 45 20", "14 10 11"},
        {"unknown memory", "55 00 00 20 64 00 01 58 00 20", "14 10 14 11"},
        {"flash byte by instruction", "56 28 00 10 00 20", "14 22 10"},
        {"EEPROM byte by instruction", "56 C0 00 12 66 20 56 A0 00 12 00 20", "14 00 10 14 66 10"},
    });
    // The store stays held from entering programming mode until it is left.
    EXPECT_FALSE(StoreIsFree()) << "the store is held while programming";
    EXPECT_EQ(Send("51 20"), "14 10");
    ASSERT_TRUE(StoreIsFree());
    const DeviceState written = Device();
    EXPECT_EQ(std::vector<std::uint8_t>(written.flash.begin() + 0x20, written.flash.begin() + 0x24),
              (std::vector<std::uint8_t>{0x01, 0x22, 0x33, 0xFF}));
    EXPECT_EQ(
        std::vector<std::uint8_t>(written.eeprom.begin() + 0x10, written.eeprom.begin() + 0x13),
        (std::vector<std::uint8_t>{0x44, 0x55, 0x66}));
    // The refused page beyond the end left the last flash byte untouched.
    EXPECT_EQ(written.flash[kMega128.flashSize - 1], 0xFF);
}

TEST_F(Stk500ProtocolTest, FuseLockAndEraseInstructionsFollowTheChipsRules) {
    DeviceState device(kMega128);
    device.SetFuseByte(FuseByte::High, 0x91);  // SPIEN and EESAVE programmed
    device.flash[5] = 0x12;
    device.eeprom[5] = 0x34;
    Prepare(device);
    Expect({
        {"programming mode", "30 20 50 20", "14 10 14 10"},
        {"lock mode 2 and boot lock bits", "56 AC E0 00 EA 20 56 58 00 00 00 20",
         "14 00 10 14 EA 10"},
        {"a lock bit does not go back to 1", "56 AC E0 00 FF 20 56 58 00 00 00 20",
         "14 00 10 14 EA 10"},
        {"fuses stay while LB1 is programmed", "56 AC A0 00 1F 20 56 50 00 00 00 20",
         "14 00 10 14 E1 10"},
        {"chip erase", "56 AC 80 00 00 20 56 58 00 00 00 20", "14 00 10 14 FF 10"},
        {"fuses written after the erase", "56 AC A0 00 1F 20 56 50 00 00 00 20",
         "14 00 10 14 1F 10"},
        {"SPIEN stays programmed", "56 AC A8 00 FF 20 56 58 08 00 00 20", "14 00 10 14 DF 10"},
        {"unused bits read as 1", "56 AC A4 00 00 20 56 50 08 00 00 20", "14 00 10 14 FC 10"},
        {"flash page for the lock test", "55 00 00 20 64 00 01 46 77 20", "14 10 14 10"},
        {"LB2 hides the memories", "56 AC E0 00 FC 20 55 00 00 20 74 00 02 46 20 56 20 00 00 00 20",
         "14 00 10 14 10 14 FF FF 10 14 FF 10"},
        {"leaving", "51 20", "14 10"},
    });
    const DeviceState erased = Device();
    EXPECT_EQ(erased.flash[5], 0xFF);
    // The first erase was done by instruction while EESAVE was programmed, so the EEPROM survives
    // it.
    EXPECT_EQ(erased.eeprom[5], 0x34) << "EESAVE was programmed at the erase";
    EXPECT_EQ(erased.flash[0], 0x77);
    // The lock byte keeps the value written just before the test's flash read.
    EXPECT_EQ(erased.FuseByteValue(FuseByte::Lock), 0xFC);

    // With EESAVE unprogrammed, a chip erase (here the protocol's own command) takes the EEPROM.
    Expect({{"erase", "30 20 50 20 52 20 51 20", "14 10 14 10 14 10 14 10"}});
    const DeviceState blank = Device();
    EXPECT_EQ(blank.eeprom[5], 0xFF);
    EXPECT_EQ(blank.FuseByteValue(FuseByte::Lock), 0xFF);
}

// The store is given back when the line goes quiet, with the changes saved and a torn frame
// dropped, so the next programmer run starts in sync.
TEST_F(Stk500ProtocolTest, AQuietLineEndsTheSession) {
    // The last frame stops in the middle of a flash page write. The EEPROM page written before it
    // is complete.
    Expect({{"a page write cut off", "30 20 50 20 55 00 00 20 64 00 01 45 AB 20 64 00 08 46 01",
             "14 10 14 10 14 10 14 10"}});
    EXPECT_TRUE(m_protocol.Busy());
    // Idle is where the quiet line is reported, and it is what ends the session, so Busy turns
    // false only after it.
    EXPECT_TRUE(m_protocol.Idle());
    EXPECT_FALSE(m_protocol.Busy());
    ASSERT_TRUE(StoreIsFree());
    EXPECT_EQ(Device().eeprom[0], 0xAB);
    // A plain sync reply shows that the torn page frame was dropped, not kept in the buffer.
    Expect({{"the next run", "30 20", "14 10"}});
}

// Leaving programming mode ends the session but not the line: frames that arrive with it,
// complete or not, are still answered.
TEST_F(Stk500ProtocolTest, FramesAfterLeavingProgrammingModeAreAnswered) {
    // After the leave frame, the sync is answered and the unfinished sign-on is kept until its
    // last byte arrives.
    Expect({{"leaving, then a sync and the start of a sign-on", "30 20 50 20 51 20 30 20 31",
             "14 10 14 10 14 10 14 10"},
            {"the rest of the sign-on", "20", "14 41 56 52 20 53 54 4B 10"}});
    EXPECT_TRUE(StoreIsFree());
}

TEST_F(Stk500ProtocolTest, ArmedFaultsShowOnTheLine) {
    ASSERT_EQ(Avrsim({"fault", "connect"}), 0);
    // With the connect fault armed, nothing is answered at all.
    Expect({{"no answer to anything", "30 20 41 80 20 50 20 75 20", ""}});
    ASSERT_EQ(Avrsim({"fault", "chip"}), 0);
    // With the chip fault armed, the signature replies differ from the 1E 97 02 of the
    // conversation test.
    Expect({{"another controller", "30 20 75 20 56 30 00 01 00 20 51 20",
             "14 10 14 1E 96 02 10 14 96 10 14 10"}});
    ASSERT_EQ(Avrsim({"fault", "exit", "50"}), 0);
    Expect({{"the stand-in programmer's exit codes do not apply", "30 20 50 20 51 20",
             "14 10 14 10 14 10"}});
}

TEST_F(Stk500ProtocolTest, ADamagedDeviceStateIsNoDevice) {
    // The status run comes first, then device.bin is overwritten with text that is not a device
    // state.
    ASSERT_EQ(Avrsim({"status"}), 0);
    WriteText(DeviceDir().toStdString() + "/device.bin", "not a device");
    Expect({{"programming mode refused", "30 20 50 20", "14 10 14 13"},
            {"instructions refused", "56 30 00 00 00 20 74 00 02 46 20", "13 13"}});
    // The log names the file that could not be read.
    EXPECT_NE(m_log.str().find("device.bin"), std::string::npos) << m_log.str();
    EXPECT_TRUE(StoreIsFree());

    WriteText(DeviceDir().toStdString() + "/faults.txt", "fault sometimes\n");
    // An unreadable faults file silences the line entirely.
    Expect({{"unreadable faults: no answer", "30 20", ""}});
    EXPECT_NE(m_log.str().find("faults.txt"), std::string::npos) << m_log.str();
}

}  // namespace
