/*
 * Models the controller's flash, EEPROM and four fuse bytes, and routes every write through the
 * lock and programming rules. Fuse changes go through ProgramBits, which refuses non-lock bytes
 * while the fuses are locked, and then through SetFuseByte, which forces the part's unused bits to
 * 1. Memory writes check the write lock, and reads check the read lock. Equality compares the
 * part, fuses and memories.
 */
#include "DeviceState.h"

#include <algorithm>
#include <stdexcept>

// A new device has both memories erased to 0xFF and the part's new-device fuse values.
DeviceState::DeviceState(const PartData& part)
    : flash(part.flashSize, 0xFF),
      eeprom(part.eepromSize, 0xFF),
      m_part(&part),
      m_fuses(part.newFuses) {}

void DeviceState::SetFuseByte(FuseByte byte, std::uint8_t value) {
    // ORing in unusedBits keeps those bits at 1 whatever value the caller gives.
    m_fuses[Index(byte)] = value | m_part->unusedBits[Index(byte)];
}

std::uint8_t DeviceState::Field(const FuseFieldInfo& field) const {
    return FieldValue(field, m_fuses);
}

void DeviceState::ChipErase() {
    std::fill(flash.begin(), flash.end(), 0xFF);
    // EESAVE counts as programmed when its bit is 0, so the EEPROM is erased only while that bit
    // reads 1.
    if (FuseByteValue(FuseByte::High) & m_part->eesaveMask) {
        std::fill(eeprom.begin(), eeprom.end(), 0xFF);
    }
    // Calling SetFuseByte directly skips ProgramBits, so the lock byte is set even though the
    // device is locked.
    SetFuseByte(FuseByte::Lock, 0xFF);
}

void DeviceState::WriteFields(const std::vector<FuseAssignment>& assignments) {
    for (const FuseAssignment& assignment : assignments) {
        const FuseFieldInfo& field = *assignment.field;
        // The field value is shifted into its place in the byte, and the field's mask limits which
        // bits ProgramBits changes.
        ProgramBits(field.byte, FieldMask(field),
                    static_cast<std::uint8_t>(assignment.value << field.shift));
    }
}

void DeviceState::WriteFuseByte(FuseByte byte, std::uint8_t value) {
    // Only the bits of the byte's fields are written, so SPIEN, which is no field, stays.
    std::uint8_t mask = byte == FuseByte::Lock ? m_part->lb1Mask | m_part->lb2Mask : 0;
    for (const FuseFieldInfo& field : m_part->fields) {
        if (field.byte == byte) mask |= FieldMask(field);
    }
    ProgramBits(byte, mask, value);
}

void DeviceState::ProgramBits(FuseByte byte, std::uint8_t mask, std::uint8_t bits) {
    // The lock byte is exempt, so lock bits can still be programmed while the fuses are locked.
    if (byte != FuseByte::Lock && FusesLocked()) return;
    SetFuseByte(byte, ProgrammedByte(byte, m_fuses[Index(byte)], mask, bits));
}

void DeviceState::WriteFlash(const MemoryImage& image) {
    for (std::size_t address = 0; address < flash.size(); ++address) {
        // Each used byte goes through the span overload, so the lock check and the AND rule apply
        // to it; unused addresses keep their content.
        if (image.used[address]) WriteFlash(address, {&image.bytes[address], 1});
    }
}

void DeviceState::WriteEeprom(const MemoryImage& image) {
    for (std::size_t address = 0; address < eeprom.size(); ++address) {
        if (image.used[address]) WriteEeprom(address, {&image.bytes[address], 1});
    }
}

void DeviceState::WriteFlash(std::size_t address, std::span<const std::uint8_t> bytes) {
    if (FlashAndEepromWriteLocked()) return;
    // at throws on an overrun, but only after the bytes before it have been written.
    for (std::uint8_t byte : bytes) flash.at(address++) &= byte;
}

void DeviceState::WriteEeprom(std::size_t address, std::span<const std::uint8_t> bytes) {
    if (FlashAndEepromWriteLocked()) return;
    // Unlike flash, EEPROM bytes are replaced outright rather than ANDed.
    for (std::uint8_t byte : bytes) eeprom.at(address++) = byte;
}

void DeviceState::SetLockMode(int mode) {
    ProgramBits(FuseByte::Lock, LockModeBits(*m_part, mode), 0);
}

std::vector<std::uint8_t> DeviceState::Readable(const std::vector<std::uint8_t>& memory,
                                                std::size_t address, std::size_t count) const {
    // Comparing count with the room left avoids overflow in address + count. Example: size 4,
    // address 3, count 2 gives 2 > 1, so it throws.
    if (address > memory.size() || count > memory.size() - address) {
        throw std::out_of_range("read beyond the memory");
    }
    // The range is checked before the lock, so a bad range throws even while reads are locked.
    if (FlashAndEepromReadLocked()) return std::vector<std::uint8_t>(count, 0xFF);
    const auto begin = memory.begin() + static_cast<std::ptrdiff_t>(address);
    return std::vector<std::uint8_t>(begin, begin + static_cast<std::ptrdiff_t>(count));
}

bool DeviceState::operator==(const DeviceState& other) const {
    return m_part == other.m_part && m_fuses == other.m_fuses && flash == other.flash &&
           eeprom == other.eeprom;
}
