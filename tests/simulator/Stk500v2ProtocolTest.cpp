/*
 * Sends framed STK500v2 messages straight to the protocol object, with no serial line or avrdude,
 * and checks each reply. A DeviceSession on the scratch device directory and a log stream back the
 * protocol object. Message builds the frames. The exchange table pairs what is sent with what must
 * come back, and the same bytes are then sent one at a time to show the replies do not depend on
 * how the input is split. A separate test checks the SCK frequency for each duration value.
 */
#include <sstream>

#include "DeviceSession.h"
#include "SimulatorFixture.h"
#include "Stk500v2Protocol.h"

namespace {

// A message as avrdude frames it: start, sequence, size, token, body, XOR checksum.
std::string Message(std::uint8_t sequence, const std::string& body) {
    // The size goes high byte first: a 12-byte body gives 0x00 then 0x0C.
    std::string frame{'\x1B', static_cast<char>(sequence), static_cast<char>(body.size() >> 8),
                      static_cast<char>(body.size() & 0xFF), '\x0E'};
    frame += body;
    // The XOR covers every frame byte, the start byte included, and is appended last.
    char checksum = 0;
    for (char c : frame) checksum ^= c;
    return frame + checksum;
}

class Stk500v2ProtocolTest : public SimulatorTest {
protected:
    std::ostringstream m_log;
    DeviceSession m_session{DeviceDir().toStdString()};
    // Members initialise in declaration order, so the session and log already exist when the
    // protocol takes them; declaring the protocol first would hand it unconstructed objects.
    Stk500v2Protocol m_protocol{m_session, m_log};
};

TEST_F(Stk500v2ProtocolTest, AnswersEachMessageUnderItsSequenceNumber) {
    const struct {
        const char* what;
        std::string sent;
        std::string reply;
    } exchanges[] = {
        {"sign-on, after noise on the line", "\x00\xFF" + Message(1, "\x01"),
         Message(1, std::string("\x01\x00\x08STK500_2", 11))},
        {"the firmware's version", Message(2, "\x03\x92"),
         Message(2, std::string("\x03\x00\x0A", 3))},
        {"an unknown parameter", Message(3, "\x03\x01"), Message(3, "\x03\xC0")},
        {"an unknown command", Message(4, "\x77"), Message(4, "\x77\xC9")},
        {"a command cut short", Message(5, "\x06\x00"), Message(5, "\x06\xC0")},
        {"a wrong checksum", Message(6, "\x01").substr(0, 6) + '\x55', Message(6, "\xB0\xC1")},
        {"programming enable, echoed by a chip on its 16 MHz crystal",
         Message(7, std::string("\x10\xC8\x64\x19\x20\x00\x53\x03\xAC\x53\x00\x00", 12)),
         Message(7, std::string("\x10\x00", 2))},
        {"the signature's second byte by SPI_MULTI",
         Message(8, std::string("\x1D\x04\x04\x00\x30\x00\x01\x00", 8)),
         Message(8, std::string("\x1D\x00\x00\x30\x00\x97\x00", 7))},
        {"two flash bytes written and read back at word 0x10",
         Message(9, std::string("\x06\x80\x00\x00\x10", 5)) +
             Message(10, std::string("\x13\x00\x02\xC1\x0A\x40\x4C\x20\x00\x00\x12\x34", 12)) +
             Message(11, std::string("\x06\x80\x00\x00\x10", 5)) +
             Message(12, std::string("\x14\x00\x04\x20", 4)),
         Message(9, std::string("\x06\x00", 2)) + Message(10, std::string("\x13\x00", 2)) +
             Message(11, std::string("\x06\x00", 2)) +
             Message(12, std::string("\x14\x00\x12\x34\xFF\xFF\x00", 7))},
        {"an EEPROM page beyond the end",
         Message(13, std::string("\x06\x00\x00\x0F\xFF", 5)) +
             Message(14, std::string("\x16\x00\x02\xA0", 4)),
         Message(13, std::string("\x06\x00", 2)) + Message(14, "\x16\xC0")},
    };
    DeviceState device(kMega128);
    // The device is saved before any exchange, so the programming-enable exchange meets a chip on
    // a clock it can follow.
    device.SetFuseByte(FuseByte::Low, 0xFF);  // the board's crystal
    DeviceStore(DeviceDir().toStdString(), kMega128).SaveDevice(device);
    std::string all, replies;
    for (const auto& exchange : exchanges) {
        // Each call returns the replies to the complete frames in its input; the bytes before the
        // first frame add nothing to the reply.
        EXPECT_EQ(m_protocol.Receive(exchange.sent), exchange.reply) << exchange.what;
        all += exchange.sent;
        replies += exchange.reply;
    }
    // After the whole frames of the table, no partial frame is left pending.
    EXPECT_TRUE(m_protocol.Idle());
    // Word address 0x10 is byte 0x20 (0x10 × 2), and the store already holds the write by the time
    // the table has been sent.
    EXPECT_EQ(Device().flash[0x20], 0x12) << "written before it was acknowledged";

    // The same a byte at a time, as a serial line may deliver it.
    std::string received;
    // Most single-byte calls complete no frame and return nothing; the concatenation must still
    // equal the replies sent frame by frame.
    for (char byte : all) received += m_protocol.Receive(std::string(1, byte));
    EXPECT_EQ(received, replies);
}

// avrdude 7.1 turns -B into the duration parameter; the firmware's SCK for each.
TEST(Stk500v2Sck, FollowsTheDurationAsAvrdudeConvertsIt) {
    const std::pair<std::uint8_t, long> kDurations[] = {{0, 1843200}, {1, 460800}, {2, 115200},
                                                        {3, 57600},   {4, 63558},  {254, 1205}};
    for (const auto& [duration, hz] : kDurations) {
        // int{duration} makes a failure print the number rather than a character.
        EXPECT_EQ(Stk500v2SckHz(duration), hz) << int{duration};
    }
}

}  // namespace
