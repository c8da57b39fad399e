/*
 * Finds STK500 version 2 messages in the byte stream (start byte, sequence, big-endian size,
 * token, body, XOR checksum) and answers each complete one with a frame carrying the same sequence
 * number, keeping a trailing partial message in m_pending. Handle checks each command against its
 * minimum body size and dispatches; page and byte commands pass the body's instruction bytes to
 * the IspTarget, which does the device work and holds the session. Sign-on and entering
 * programming mode call Connect, whose failure leaves only sign-on answered; setting the SCK
 * duration retunes the target's clock through Stk500v2SckHz.
 */
#include "Stk500v2Protocol.h"

#include <span>
#include <vector>

namespace {

// Framing.
constexpr std::uint8_t kMessageStart = 0x1B;
constexpr std::uint8_t kToken = 0x0E;
constexpr std::size_t kHeaderSize = 5;
// Bodies larger than this are not taken as messages, and ReadPage refuses answers that would not
// fit.
constexpr std::size_t kMaxBody = 275;  // the programmer's buffer

// Commands.
constexpr std::uint8_t kSignOn = 0x01;
constexpr std::uint8_t kSetParameter = 0x02;
constexpr std::uint8_t kGetParameter = 0x03;
constexpr std::uint8_t kLoadAddress = 0x06;
constexpr std::uint8_t kEnterProgModeIsp = 0x10;
constexpr std::uint8_t kLeaveProgModeIsp = 0x11;
constexpr std::uint8_t kChipEraseIsp = 0x12;
constexpr std::uint8_t kProgramFlashIsp = 0x13;
constexpr std::uint8_t kReadFlashIsp = 0x14;
constexpr std::uint8_t kProgramEepromIsp = 0x15;
constexpr std::uint8_t kReadEepromIsp = 0x16;
constexpr std::uint8_t kProgramFuseIsp = 0x17;
constexpr std::uint8_t kReadFuseIsp = 0x18;
constexpr std::uint8_t kProgramLockIsp = 0x19;
constexpr std::uint8_t kReadLockIsp = 0x1A;
constexpr std::uint8_t kReadSignatureIsp = 0x1B;
constexpr std::uint8_t kReadOscCalIsp = 0x1C;
constexpr std::uint8_t kSpiMulti = 0x1D;
constexpr std::uint8_t kChecksumError = 0xB0;

// Status.
constexpr char kOk = 0x00;
constexpr char kFailed = static_cast<char>(0xC0);
constexpr char kBadChecksum = static_cast<char>(0xC1);
constexpr char kUnknown = static_cast<char>(0xC9);

constexpr std::uint8_t kSckDuration = 0x98;
// Build number, hardware 2, firmware 2.10, no top card, status.
const std::map<std::uint8_t, std::uint8_t> kFixedParameters{
    {0x80, 0}, {0x81, 0}, {0x90, 2}, {0x91, 2}, {0x92, 10}, {0x9A, 0xFF}, {0x9C, 0}};
// Target and reference voltage (tenths of a volt), oscillator prescaler and compare match, SCK
// duration, data, reset polarity, controller init. Kept because the programmer starts at
// 375 kHz, which no duration gives: it reports the nearest faster one, so a host that asks
// for that one keeps the slower clock.
const std::map<std::uint8_t, std::uint8_t> kSettableParameters{
    {0x94, 50},        {0x95, 50}, {0x96, 0}, {0x97, 0},
    {kSckDuration, 1}, {0x9D, 0},  {0x9E, 1}, {0x9F, 0}};
// The SCK before the host sets one: a USBasp's default, too fast for a new controller.
constexpr long kDefaultSckHz = 375000;

std::uint8_t Byte(std::string_view text, std::size_t index) {
    return static_cast<std::uint8_t>(text[index]);
}

// Every answer body starts with the command it answers and a status byte.
std::string Status(std::uint8_t command, char status) {
    return {static_cast<char>(command), status};
}

// Example: sequence 1 and a 2-byte body give the header 1B 01 00 02 0E, then the body, then the
// checksum byte.
std::string Frame(std::uint8_t sequence, std::string_view body) {
    std::string frame{static_cast<char>(kMessageStart), static_cast<char>(sequence),
                      static_cast<char>(body.size() >> 8), static_cast<char>(body.size() & 0xFF),
                      static_cast<char>(kToken)};
    frame += body;
    char checksum = 0;
    // The checksum is the XOR of every byte before it, so the XOR over a whole message is 0, which
    // Receive tests.
    for (char c : frame) checksum ^= c;
    return frame + checksum;
}

// The minimum sizes in Handle guarantee the four bytes from `first` exist for every caller.
std::array<std::uint8_t, 4> InstructionAt(std::string_view body, std::size_t first) {
    return {Byte(body, first), Byte(body, first + 1), Byte(body, first + 2), Byte(body, first + 3)};
}

}  // namespace

// Durations 0 to 3 come from the table; from 4 on the formula applies, so 4 gives 7372800 / 116 =
// 63558 Hz and 10 gives 28356 Hz, slower as the duration grows.
long Stk500v2SckHz(std::uint8_t duration) {
    constexpr long kFixed[] = {1843200, 460800, 115200, 57600};
    if (duration < 4) return kFixed[duration];
    // 7372800 / (24 * (d + 10/12)) = 7372800 / (24 d + 20)
    return 7372800L / (24L * duration + 20);
}

// The target runs at the default clock until the host sets an SCK duration.
Stk500v2Protocol::Stk500v2Protocol(DeviceSession& session, std::ostream& log,
                                   const WriteTiming& timing)
    : m_target(session, log, kDefaultSckHz, timing), m_settable(kSettableParameters) {}

std::string Stk500v2Protocol::Receive(std::string_view bytes) {
    m_pending.append(bytes);
    std::string reply;
    std::size_t start = 0;
    while (start < m_pending.size()) {
        const std::string_view rest = std::string_view(m_pending).substr(start);
        // Bytes are skipped one at a time until a start byte, so a message can be found after line
        // noise.
        if (Byte(rest, 0) != kMessageStart) {  // noise between messages
            ++start;
            continue;
        }
        if (rest.size() < kHeaderSize) break;
        // The body size is big-endian in bytes 2 and 3.
        const std::size_t size = Byte(rest, 2) << 8 | Byte(rest, 3);
        // A wrong token, an empty body or one over the buffer means this start byte was noise;
        // skipping just it lets a real message starting later be found.
        if (Byte(rest, 4) != kToken || size == 0 || size > kMaxBody) {
            ++start;  // no message starts here
            continue;
        }
        // A whole message is header, body and one checksum byte; until all are here it stays
        // pending.
        if (rest.size() < kHeaderSize + size + 1) break;
        std::uint8_t checksum = 0;
        for (char c : rest.substr(0, kHeaderSize + size + 1))
            checksum ^= static_cast<std::uint8_t>(c);
        const std::string_view body = rest.substr(kHeaderSize, size);
        // While silent, only a sign-on is looked at; other messages are consumed unanswered.
        if (!m_silent || Byte(body, 0) == kSignOn) {
            const std::string answer =
                checksum == 0 ? Handle(body) : Status(kChecksumError, kBadChecksum);
            // An empty answer sends nothing; any answer goes back with the sequence number of the
            // message it answers.
            if (!answer.empty()) reply += Frame(Byte(rest, 1), answer);
        }
        start += kHeaderSize + size + 1;
    }
    // Answered and skipped bytes are dropped, leaving a partial message for the next Receive.
    m_pending.erase(0, start);
    return reply;
}

bool Stk500v2Protocol::Idle() {
    m_pending.clear();
    return m_target.EndSession();
}

std::string Stk500v2Protocol::Handle(std::string_view body) {
    const std::uint8_t command = Byte(body, 0);
    // Sign-on is taken before the size check, so a one-byte body is enough.
    if (command == kSignOn) return SignOn();
    // Each command's arguments, as the protocol lays them out; a shorter body is refused.
    static const std::map<std::uint8_t, std::size_t> kMinimumSize{
        {kSetParameter, 3},      {kGetParameter, 2},     {kLoadAddress, 5},
        {kEnterProgModeIsp, 12}, {kLeaveProgModeIsp, 3}, {kChipEraseIsp, 7},
        {kProgramFlashIsp, 10},  {kReadFlashIsp, 4},     {kProgramEepromIsp, 10},
        {kReadEepromIsp, 4},     {kProgramFuseIsp, 5},   {kReadFuseIsp, 6},
        {kProgramLockIsp, 5},    {kReadLockIsp, 6},      {kReadSignatureIsp, 6},
        {kReadOscCalIsp, 6},     {kSpiMulti, 4}};
    const auto minimum = kMinimumSize.find(command);
    // A command not in the table is unknown; a known one with too short a body fails.
    if (minimum == kMinimumSize.end()) return Status(command, kUnknown);
    if (body.size() < minimum->second) return Status(command, kFailed);

    switch (command) {
        case kSetParameter:
            return SetParameter(Byte(body, 1), Byte(body, 2));
        case kGetParameter:
            return GetParameter(Byte(body, 1));
        case kLoadAddress:
            // Bit 31 asks for the extended address of a flash beyond 64 K words.
            m_target.LoadAddress((Byte(body, 1) & 0x7Fu) << 24 | Byte(body, 2) << 16 |
                                 Byte(body, 3) << 8 | Byte(body, 4));
            return Status(command, kOk);
        case kEnterProgModeIsp:
            return EnterProgramming();
        case kLeaveProgModeIsp:
            return Status(command, m_target.EndSession() ? kOk : kFailed);
        case kChipEraseIsp: {
            // The instruction sits at bytes 3 to 6; bytes 1 and 2 are not read.
            const IspTarget::Shifted erase = m_target.Instruction(InstructionAt(body, 3));
            return Status(command, erase.outcome == IspTarget::Outcome::Done ? kOk : kFailed);
        }
        case kProgramFlashIsp:
            return WritePage(body, IspTarget::Memory::Flash);
        case kProgramEepromIsp:
            return WritePage(body, IspTarget::Memory::Eeprom);
        case kReadFlashIsp:
            return ReadPage(body, IspTarget::Memory::Flash);
        case kReadEepromIsp:
            return ReadPage(body, IspTarget::Memory::Eeprom);
        case kProgramFuseIsp:
        case kProgramLockIsp:
            return WriteByte(body);
        case kReadFuseIsp:
        case kReadLockIsp:
        case kReadSignatureIsp:
        case kReadOscCalIsp:
            return ReadByte(body);
        default:
            // Only SPI multi reaches here: every other command in the size table has its own case.
            return SpiMulti(body);
    }
}

std::string Stk500v2Protocol::SignOn() {
    m_silent = !m_target.Connect();
    // An empty answer means no frame is sent at all.
    if (m_silent) return {};
    return Status(kSignOn, kOk) + '\x08' + "STK500_2";
}

std::string Stk500v2Protocol::GetParameter(std::uint8_t parameter) const {
    if (auto fixed = kFixedParameters.find(parameter); fixed != kFixedParameters.end()) {
        return Status(kGetParameter, kOk) + static_cast<char>(fixed->second);
    }
    if (auto settable = m_settable.find(parameter); settable != m_settable.end()) {
        return Status(kGetParameter, kOk) + static_cast<char>(settable->second);
    }
    return Status(kGetParameter, kFailed);
}

std::string Stk500v2Protocol::SetParameter(std::uint8_t parameter, std::uint8_t value) {
    const auto settable = m_settable.find(parameter);
    if (settable == m_settable.end()) return Status(kSetParameter, kFailed);
    settable->second = value;
    // Only the SCK duration changes the target; the other settable parameters are just stored and
    // read back.
    if (parameter == kSckDuration) m_target.SetSckHz(Stk500v2SckHz(value));
    return Status(kSetParameter, kOk);
}

std::string Stk500v2Protocol::EnterProgramming() {
    // A target that cannot be opened answers Failed; a failed Connect answers nothing and leaves
    // the programmer silent.
    if (m_target.Open() != IspTarget::Outcome::Done) return Status(kEnterProgModeIsp, kFailed);
    m_silent = !m_target.Connect();
    if (m_silent) return {};
    // The programmer checks the chip's echo of programming enable, as the real one does.
    return Status(kEnterProgModeIsp, m_target.Synchronised() ? kOk : kFailed);
}

std::string Stk500v2Protocol::SpiMulti(std::string_view body) {
    // Only whole serial programming instructions: four bytes out, up to four back.
    const std::size_t sent = Byte(body, 1), wanted = Byte(body, 2), first = Byte(body, 3);
    // Example: sent 4, wanted 1, first 3 returns out[3]; wanted 2 with first 3 fails, as does a
    // body that is not exactly 8 bytes.
    if (sent != 4 || body.size() != 4 + sent || first + wanted > 4)
        return Status(kSpiMulti, kFailed);
    const IspTarget::Shifted shifted = m_target.Instruction(InstructionAt(body, 4));
    // Only NoDevice fails; any other outcome returns the shifted bytes.
    if (shifted.outcome == IspTarget::Outcome::NoDevice) return Status(kSpiMulti, kFailed);
    // The chip shifts out whether or not it carries the instruction out.
    std::string answer = Status(kSpiMulti, kOk);
    for (std::size_t i = first; i < first + wanted; ++i)
        answer += static_cast<char>(shifted.out[i]);
    return answer + kOk;
}

std::string Stk500v2Protocol::ReadByte(std::string_view body) {
    const std::uint8_t command = Byte(body, 0);
    const std::size_t returnAt = Byte(body, 1);  // which of the four bytes out, from 1
    const IspTarget::Shifted shifted = m_target.Instruction(InstructionAt(body, 2));
    // The instruction is shifted before returnAt is checked, so an out-of-range returnAt still
    // sends it to the target.
    if (returnAt < 1 || returnAt > 4 || shifted.outcome == IspTarget::Outcome::NoDevice) {
        return Status(command, kFailed);
    }
    return Status(command, kOk) + static_cast<char>(shifted.out[returnAt - 1]) + kOk;
}

std::string Stk500v2Protocol::WriteByte(std::string_view body) {
    const std::uint8_t command = Byte(body, 0);
    // The programmer cannot tell whether the chip took the byte: only the store can fail.
    const IspTarget::Shifted shifted = m_target.Instruction(InstructionAt(body, 1));
    if (shifted.outcome == IspTarget::Outcome::NoDevice) return Status(command, kFailed);
    return Status(command, kOk) + kOk;
}

std::string Stk500v2Protocol::WritePage(std::string_view body, IspTarget::Memory memory) {
    const std::uint8_t command = Byte(body, 0);
    // The byte count is big-endian in bytes 1 and 2, and the data start at byte 10 after seven
    // bytes this programmer does not read.
    const std::size_t count = Byte(body, 1) << 8 | Byte(body, 2);
    // The body must hold exactly the counted data: a count of 128 needs a 138-byte body.
    if (body.size() != 10 + count) return Status(command, kFailed);
    const std::string_view data = body.substr(10);
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
    return Status(command,
                  m_target.WritePage(memory, bytes) == IspTarget::Outcome::Done ? kOk : kFailed);
}

std::string Stk500v2Protocol::ReadPage(std::string_view body, IspTarget::Memory memory) {
    const std::uint8_t command = Byte(body, 0);
    const std::size_t count = Byte(body, 1) << 8 | Byte(body, 2);
    std::vector<std::uint8_t> bytes;
    // The answer must fit in the programmer's buffer.
    if (count + 3 > kMaxBody ||
        m_target.ReadPage(memory, count, bytes) != IspTarget::Outcome::Done) {
        return Status(command, kFailed);
    }
    std::string answer = Status(command, kOk);
    answer.append(bytes.begin(), bytes.end());
    return answer + kOk;
}
