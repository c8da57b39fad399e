/*
 * Cuts the byte stream into STK500 version 1 frames, whose length the command byte fixes, answers
 * the complete ones in order and keeps a trailing partial frame in m_pending for the next Receive.
 * Each handler appends its answer to one shared reply: usually InSync, any data, then Ok or
 * Failed, while several answer a missing device with NoDevice alone. Sync and entering programming
 * mode both call Connect; its failure sets m_silent, after which only sync frames can get an
 * answer. The IspTarget does the device work and holds the session that Idle or leaving
 * programming mode ends.
 */
#include "Stk500Protocol.h"

#include <algorithm>
#include <span>
#include <vector>

namespace {

// Replies.
constexpr char kOk = 0x10;
constexpr char kFailed = 0x11;
constexpr char kUnknown = 0x12;
constexpr char kNoDevice = 0x13;
constexpr char kInSync = 0x14;
constexpr char kNoSync = 0x15;
constexpr char kEndOfFrame = 0x20;

// Commands.
constexpr std::uint8_t kGetSync = 0x30;
constexpr std::uint8_t kGetSignOn = 0x31;
constexpr std::uint8_t kSetParameter = 0x40;
constexpr std::uint8_t kGetParameter = 0x41;
constexpr std::uint8_t kSetDevice = 0x42;
constexpr std::uint8_t kSetDeviceExt = 0x45;
constexpr std::uint8_t kEnterProgMode = 0x50;
constexpr std::uint8_t kLeaveProgMode = 0x51;
constexpr std::uint8_t kChipErase = 0x52;
constexpr std::uint8_t kLoadAddress = 0x55;
constexpr std::uint8_t kUniversal = 0x56;
constexpr std::uint8_t kProgPage = 0x64;
constexpr std::uint8_t kReadPage = 0x74;
constexpr std::uint8_t kReadSign = 0x75;

// Parameters the host can only read: hardware 2, firmware 1.18, no top card.
const std::map<std::uint8_t, std::uint8_t> kFixedParameters{
    {0x80, 2}, {0x81, 1}, {0x82, 18}, {0x98, 0xFF}};
// LEDs, target and reference voltage (tenths of a volt), oscillator prescaler and compare
// match, reset and SCK duration.
const std::map<std::uint8_t, std::uint8_t> kSettableParameters{
    {0x83, 0}, {0x84, 50}, {0x85, 50}, {0x86, 0}, {0x87, 0}, {0x88, 0}, {0x89, 1}};

// Kept because avrdude 7.1 never sends a clock to a version 1 programmer: it runs at one of
// its own, as an Arduino as ISP does (1 MHz / 6), slow enough for a new controller.
constexpr long kSckHz = 1000000 / 6;

// Reads a frame byte as unsigned, so command codes and counts above 0x7F compare and shift
// correctly.
std::uint8_t Byte(std::string_view frame, std::size_t index) {
    return static_cast<std::uint8_t>(frame[index]);
}

// The length of the frame that `pending` starts, or 0 while too little of it is there to tell.
std::size_t FrameLength(std::string_view pending) {
    // Each length counts the command byte and the closing end-of-frame byte; for GetParameter that
    // is command, parameter and end, 3.
    switch (Byte(pending, 0)) {
        case kGetParameter:
            return 3;
        case kSetParameter:
        case kLoadAddress:
            return 4;
        case kReadPage:
            return 5;
        case kUniversal:
            return 6;
        case kSetDevice:
            return 22;
        case kSetDeviceExt:  // the second byte counts itself and the parameters
            // A second byte of 5 gives 7; a second byte of 0 still gives 3, so the frame holds at
            // least the command, the count and the end byte.
            return pending.size() < 2 ? 0 : std::max<std::size_t>(Byte(pending, 1) + 2u, 3);
        case kProgPage:
            // The two size bytes are big-endian and count only the data: 0x00 0x80 gives 128 + 5 =
            // 133 for command, size, memory letter and end byte.
            return pending.size() < 3 ? 0 : 5u + (Byte(pending, 1) << 8 | Byte(pending, 2));
        default:  // the commands without arguments, and any unknown one
            return 2;
    }
}

// The memory a page command names.
std::optional<IspTarget::Memory> MemoryNamed(char letter) {
    if (letter == 'F') return IspTarget::Memory::Flash;
    if (letter == 'E') return IspTarget::Memory::Eeprom;
    return std::nullopt;
}

}  // namespace

// The SCK is fixed here; SetParameter stores values but never changes it.
Stk500Protocol::Stk500Protocol(DeviceSession& session, std::ostream& log,
                               const WriteTiming& timing)
    : m_target(session, log, kSckHz, timing), m_settable(kSettableParameters) {}

std::string Stk500Protocol::Receive(std::string_view bytes) {
    m_pending.append(bytes);
    std::string reply;
    std::size_t start = 0;
    while (start < m_pending.size()) {
        const std::string_view rest = std::string_view(m_pending).substr(start);
        const std::size_t length = FrameLength(rest);
        // A frame whose length is unknown or not yet all here stays pending, together with
        // anything after it.
        if (length == 0 || rest.size() < length) break;
        Handle(rest.substr(0, length), reply);
        start += length;
    }
    // Only the answered frames are dropped, so the next Receive resumes at the partial frame.
    m_pending.erase(0, start);
    return reply;
}

bool Stk500Protocol::Idle() {
    // A partial frame is discarded rather than completed by bytes arriving after the pause.
    m_pending.clear();
    return m_target.EndSession();
}

void Stk500Protocol::Handle(std::string_view frame, std::string& reply) {
    const std::uint8_t command = Byte(frame, 0);
    // The length comes from the command byte alone, so a frame that does not end in the end byte
    // is out of step; it is still consumed, and answered with NoSync unless silent.
    if (frame.back() != kEndOfFrame) {
        if (!m_silent) reply += kNoSync;
        return;
    }
    // Sync is handled even while silent, so a later sync can retry Connect and bring the
    // programmer back.
    if (command == kGetSync) return Sync(reply);
    if (m_silent) return;
    switch (command) {
        case kGetSignOn:
            reply += kInSync;
            reply += "AVR STK";
            reply += kOk;
            return;
        case kGetParameter:
            return GetParameter(Byte(frame, 1), reply);
        case kSetParameter:
            return SetParameter(Byte(frame, 1), Byte(frame, 2), reply);
        case kSetDevice:
        case kSetDeviceExt:
            // The part's layout comes from the simulated controller itself.
            reply += {kInSync, kOk};
            return;
        case kEnterProgMode:
            return EnterProgramming(reply);
        case kLeaveProgMode:
            return LeaveProgramming(reply);
        case kChipErase:
            // Any outcome but Done answers NoDevice alone, without InSync.
            if (m_target.ChipErase() == IspTarget::Outcome::Done) {
                reply += {kInSync, kOk};
            } else {
                reply += kNoDevice;
            }
            return;
        case kLoadAddress:
            // Little-endian here, unlike the page counts: 0x34 then 0x12 loads 0x1234.
            m_target.LoadAddress(Byte(frame, 1) | Byte(frame, 2) << 8);
            reply += {kInSync, kOk};
            return;
        case kUniversal:
            return Universal(frame, reply);
        case kProgPage:
            return WritePage(frame, reply);
        case kReadPage:
            return ReadPage(frame, reply);
        case kReadSign:
            return Signature(reply);
        default:
            reply += kUnknown;
            return;
    }
}

void Stk500Protocol::Sync(std::string& reply) {
    // Connect's result decides silence each time, so a successful sync also clears it.
    m_silent = !m_target.Connect();
    if (!m_silent) reply += {kInSync, kOk};
}

void Stk500Protocol::GetParameter(std::uint8_t parameter, std::string& reply) const {
    reply += kInSync;
    if (auto fixed = kFixedParameters.find(parameter); fixed != kFixedParameters.end()) {
        reply += {static_cast<char>(fixed->second), kOk};
    } else if (auto settable = m_settable.find(parameter); settable != m_settable.end()) {
        reply += {static_cast<char>(settable->second), kOk};
    } else {
        // An unknown parameter is echoed back before Failed.
        reply += {static_cast<char>(parameter), kFailed};
    }
}

void Stk500Protocol::SetParameter(std::uint8_t parameter, std::uint8_t value, std::string& reply) {
    reply += kInSync;
    if (auto settable = m_settable.find(parameter); settable != m_settable.end()) {
        settable->second = value;
        reply += kOk;
    } else {
        reply += {static_cast<char>(parameter), kFailed};
    }
}

void Stk500Protocol::EnterProgramming(std::string& reply) {
    // Like an Arduino as ISP, this programmer does not check the chip's echo: a chip that
    // cannot follow its SCK shows only in what it answers afterwards.
    if (m_target.Open() != IspTarget::Outcome::Done) {
        // Unlike the NoDevice answers of the page and instruction commands, this one is preceded
        // by InSync.
        reply += {kInSync, kNoDevice};
        return;
    }
    m_silent = !m_target.Connect();
    if (!m_silent) reply += {kInSync, kOk};
}

void Stk500Protocol::LeaveProgramming(std::string& reply) {
    reply += kInSync;
    reply += m_target.EndSession() ? kOk : kNoDevice;
}

void Stk500Protocol::Universal(std::string_view frame, std::string& reply) {
    const IspTarget::Shifted shifted =
        m_target.Instruction({Byte(frame, 1), Byte(frame, 2), Byte(frame, 3), Byte(frame, 4)});
    if (shifted.outcome == IspTarget::Outcome::NoDevice) {
        reply += kNoDevice;
        return;
    }
    const bool done = shifted.outcome == IspTarget::Outcome::Done;
    // The fourth byte the chip shifted back is sent even when the instruction was not Done, with
    // Failed in place of Ok.
    reply += {kInSync, static_cast<char>(shifted.out[3]), done ? kOk : kFailed};
}

void Stk500Protocol::WritePage(std::string_view frame, std::string& reply) {
    // Skips command, two size bytes and memory letter, and drops the end byte; the data length
    // needs no check against the size bytes because FrameLength already used them.
    const std::string_view data = frame.substr(4, frame.size() - 5);
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
    // A letter other than F or E is Refused, answered InSync then Failed.
    const std::optional<IspTarget::Memory> memory = MemoryNamed(frame[3]);
    const IspTarget::Outcome outcome =
        memory ? m_target.WritePage(*memory, bytes) : IspTarget::Outcome::Refused;
    if (outcome == IspTarget::Outcome::NoDevice) {
        reply += kNoDevice;
    } else {
        reply += {kInSync, outcome == IspTarget::Outcome::Done ? kOk : kFailed};
    }
}

void Stk500Protocol::ReadPage(std::string_view frame, std::string& reply) {
    const std::optional<IspTarget::Memory> memory = MemoryNamed(frame[3]);
    std::vector<std::uint8_t> bytes;
    const IspTarget::Outcome outcome =
        memory ? m_target.ReadPage(*memory, Byte(frame, 1) << 8 | Byte(frame, 2), bytes)
               : IspTarget::Outcome::Refused;
    if (outcome == IspTarget::Outcome::NoDevice) {
        reply += kNoDevice;
    } else if (outcome == IspTarget::Outcome::Refused) {
        reply += kFailed;  // not in sync: the host must not wait for the bytes
    } else {
        reply += kInSync;
        reply.append(bytes.begin(), bytes.end());
        reply += kOk;
    }
}

void Stk500Protocol::Signature(std::string& reply) {
    reply += kInSync;
    // Whatever bytes Signature returns are sent between InSync and Ok, with no count before them.
    for (std::uint8_t byte : m_target.Signature()) reply += static_cast<char>(byte);
    reply += kOk;
}
