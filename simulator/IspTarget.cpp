/*
 * Plays the chip's side of an ISP link for a programmer's firmware. Each operation fetches the
 * device through DeviceSession and asks Garbage whether the chip can follow SCK. It then carries
 * out or skips the change, spends the write time, and saves before answering Done. Connect reads
 * the faults into m_faults, which decide the signature the chip gives. LoadAddress sets m_address,
 * and each page read or write moves it on. Store failures are logged and become false or NoDevice
 * instead of exceptions.
 */
#include "IspTarget.h"

#include <algorithm>

#include "ControllerClock.h"
#include "IspInstruction.h"

namespace {

// The ATmega64, which an ATmega128 board may carry by mistake.
constexpr std::array<std::uint8_t, 3> kOtherSignature{0x1E, 0x96, 0x02};

// Programming enable, and the byte the chip echoes as the third one goes out.
constexpr std::array<std::uint8_t, 4> kProgrammingEnable{0xAC, 0x53, 0x00, 0x00};

// What an instruction the chip carried out costs it: an EEPROM byte, a chip erase or a fuse or
// lock byte written; reads cost nothing.
std::chrono::microseconds InstructionTime(const WriteTiming& timing,
                                          const std::array<std::uint8_t, 4>& instruction) {
    // An 0xAC instruction that ExecuteIspInstruction refused never reaches here, so every other
    // 0xAC is charged as a fuse or lock byte write.
    if (instruction[0] == 0xC0) return timing.eepromByte;
    if (instruction[0] != 0xAC) return {};
    return instruction[1] == 0x80 ? timing.chipErase : timing.fuseByte;
}

}  // namespace

bool IspTarget::Connect() {
    try {
        // The faults are read again on each connect, so faults armed between runs take effect at
        // the next connect.
        m_faults = m_session.LoadFaults();
    } catch (const StoreError& error) {
        m_log << "avrsim: " << error.what() << "\n";
        return false;
    }
    // Only a 'connect' fault silences the programmer. A 'chip' fault shows later, through the
    // signature.
    return m_faults.kind != FaultSettings::Kind::Connect;
}

IspTarget::Outcome IspTarget::Open() {
    try {
        // The device itself is not used here; the call only takes it and brings any store failure
        // to light.
        m_session.Device();
    } catch (const StoreError& error) {
        m_log << "avrsim: " << error.what() << "\n";
        return Outcome::NoDevice;
    }
    return Outcome::Done;
}

bool IspTarget::Synchronised() {
    const Shifted shifted = Instruction(kProgrammingEnable);
    // The third shifted byte must echo 0x53. Garbage is all 0x00 or all 0xFF, so at too fast an
    // SCK the chip reads as not synchronised.
    return shifted.outcome == Outcome::Done && shifted.out[2] == kProgrammingEnable[1];
}

bool IspTarget::EndSession() {
    try {
        m_session.End();
        return true;
    } catch (const StoreError& error) {
        m_log << "avrsim: " << error.what() << "\n";
        return false;
    }
}

std::array<std::uint8_t, 3> IspTarget::Signature() {
    const std::array<std::uint8_t, 3> signature =
        m_faults.kind == FaultSettings::Kind::Chip ? kOtherSignature : kMega128.signature;
    const DeviceState* device = Device();
    if (!device) return signature;
    const std::optional<std::uint8_t> garbage = Garbage(*device);
    // Garbage wins over the 'chip' fault: at a wrong SCK, even the other signature cannot be read.
    return garbage ? std::array<std::uint8_t, 3>{*garbage, *garbage, *garbage} : signature;
}

IspTarget::Shifted IspTarget::Instruction(const std::array<std::uint8_t, 4>& instruction) {
    DeviceState* device = Device();
    if (!device) return {Outcome::NoDevice};
    if (const std::optional<std::uint8_t> garbage = Garbage(*device)) {
        return {Outcome::Done, {*garbage, *garbage, *garbage, *garbage}};
    }
    if (instruction == kProgrammingEnable) {
        // Programming enable is answered here without being executed: each byte shifted out echoes
        // the byte before it, which puts 0x53 at out[2].
        return {Outcome::Done, {0x00, instruction[0], instruction[1], instruction[2]}};
    }
    const std::array<std::uint8_t, 3> signature =
        m_faults.kind == FaultSettings::Kind::Chip ? kOtherSignature : kMega128.signature;
    const std::optional<std::uint8_t> result =
        ExecuteIspInstruction(*device, instruction, signature);
    // A refused instruction costs no time and is not saved.
    if (!result) return {Outcome::Refused};
    WriteTiming::Spend(InstructionTime(m_timing, instruction), 1);
    // Reads are saved too, so a store failure reports NoDevice even though the chip answered.
    if (!Saved()) return {Outcome::NoDevice};
    return {Outcome::Done, {0x00, instruction[0], instruction[1], *result}};
}

IspTarget::Outcome IspTarget::ChipErase() {
    DeviceState* device = Device();
    if (!device) return Outcome::NoDevice;
    // The erase time is spent and a save is tried even when the chip took nothing, so the
    // programmer sees the same timing either way.
    if (!Garbage(*device)) device->ChipErase();
    WriteTiming::Spend(m_timing.chipErase, 1);
    return Saved() ? Outcome::Done : Outcome::NoDevice;
}

IspTarget::Outcome IspTarget::WritePage(Memory memory, std::span<const std::uint8_t> bytes) {
    DeviceState* device = Device();
    if (!device) return Outcome::NoDevice;
    // The range check comes before the garbage check, so a page outside the memory is Refused even
    // at a wrong SCK.
    const std::optional<std::size_t> address = PageAddress(*device, memory, bytes.size());
    if (!address) return Outcome::Refused;
    if (Garbage(*device)) {
        // The chip takes none of it; the programmer cannot tell.
    } else if (memory == Memory::Flash) {
        device->WriteFlash(*address, bytes);
    } else {
        device->WriteEeprom(*address, bytes);
    }
    // The programmer waits out every write whether the chip took it or not.
    if (memory == Memory::Flash) {
        const std::size_t page = kMega128.flashPageSize;
        // Page waits are rounded up: with a 256-byte page, 300 bytes cost two flash page writes.
        WriteTiming::Spend(m_timing.flashPage, (bytes.size() + page - 1) / page);
    } else {
        WriteTiming::Spend(m_timing.eepromByte, bytes.size());
    }
    // The address moves on even when the chip took nothing, just as the programmer's firmware
    // moves it.
    Advance(memory, bytes.size());
    return Saved() ? Outcome::Done : Outcome::NoDevice;
}

IspTarget::Outcome IspTarget::ReadPage(Memory memory, std::size_t count,
                                       std::vector<std::uint8_t>& bytes) {
    DeviceState* device = Device();
    if (!device) return Outcome::NoDevice;
    const std::optional<std::size_t> address = PageAddress(*device, memory, count);
    if (!address) return Outcome::Refused;
    // The real contents are read first and then overwritten with garbage, so the result always
    // holds count bytes.
    bytes = memory == Memory::Flash ? device->ReadFlash(*address, count)
                                    : device->ReadEeprom(*address, count);
    if (const std::optional<std::uint8_t> garbage = Garbage(*device)) {
        std::fill(bytes.begin(), bytes.end(), *garbage);
    }
    // Reads spend no time and save nothing.
    Advance(memory, count);
    return Outcome::Done;
}

std::optional<std::uint8_t> IspTarget::Garbage(const DeviceState& device) const {
    const long clockHz = ControllerClockHz(device, m_faults);
    if (ReachableByIsp(clockHz, m_sckHz)) return std::nullopt;
    // A clock of 0 means the chip has no clock, so MISO reads 0xFF; a clock too slow for SCK gives
    // 0x00.
    return clockHz == 0 ? 0xFF : 0x00;
}

std::optional<std::size_t> IspTarget::PageAddress(const DeviceState& device, Memory memory,
                                                  std::size_t count) const {
    // For flash the loaded address is in words and is doubled: address 0x80 with 256 bytes needs
    // bytes 0x100 to 0x1FF to fit. The sum is done in size_t, so it cannot wrap at 32 bits.
    if (memory == Memory::Flash && std::size_t{m_address} * 2 + count <= device.flash.size()) {
        return std::size_t{m_address} * 2;
    }
    // For the EEPROM the loaded address is already in bytes.
    if (memory == Memory::Eeprom && m_address + count <= device.eeprom.size()) return m_address;
    return std::nullopt;
}

void IspTarget::Advance(Memory memory, std::size_t count) {
    // Flash moves on in words, so 256 bytes advance it by 128. An odd count drops the half word.
    m_address += static_cast<std::uint32_t>(memory == Memory::Flash ? count / 2 : count);
}

DeviceState* IspTarget::Device() {
    try {
        // The device is fetched again for every operation instead of being kept across calls.
        return &m_session.Device();
    } catch (const StoreError& error) {
        m_log << "avrsim: " << error.what() << "\n";
        return nullptr;
    }
}

bool IspTarget::Saved() {
    try {
        m_session.Save();
        return true;
    } catch (const StoreError& error) {
        m_log << "avrsim: " << error.what() << "\n";
        return false;
    }
}
