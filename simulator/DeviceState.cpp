#include "DeviceState.h"

#include <algorithm>

DeviceState::DeviceState(const PartData& part)
    : flash(part.flashSize, 0xFF),
      eeprom(part.eepromSize, 0xFF),
      m_part(&part),
      m_fuses(part.newFuses) {}

void DeviceState::SetFuseByte(FuseByte byte, std::uint8_t value) {
    m_fuses[Index(byte)] = value | m_part->unusedBits[Index(byte)];
}

std::uint8_t DeviceState::Field(const FuseFieldInfo& field) const {
    return FieldValue(field, m_fuses);
}

void DeviceState::ChipErase() {
    std::fill(flash.begin(), flash.end(), 0xFF);
    if (FuseByteValue(FuseByte::High) & m_part->eesaveMask) {
        std::fill(eeprom.begin(), eeprom.end(), 0xFF);
    }
    SetFuseByte(FuseByte::Lock, 0xFF);
}

void DeviceState::WriteFields(const std::vector<FuseAssignment>& assignments) {
    const bool fusesLocked = FusesLocked();
    for (const FuseAssignment& assignment : assignments) {
        const FuseFieldInfo& field = *assignment.field;
        if (field.byte == FuseByte::Lock || !fusesLocked) {
            SetFuseByte(field.byte, WithField(m_fuses[Index(field.byte)], field, assignment.value));
        }
    }
}

void DeviceState::WriteFlash(const MemoryImage& image) {
    if (FlashAndEepromWriteLocked()) return;
    for (std::size_t address = 0; address < flash.size(); ++address) {
        if (image.used[address]) flash[address] &= image.bytes[address];
    }
}

void DeviceState::WriteEeprom(const MemoryImage& image) {
    if (FlashAndEepromWriteLocked()) return;
    for (std::size_t address = 0; address < eeprom.size(); ++address) {
        if (image.used[address]) eeprom[address] = image.bytes[address];
    }
}

void DeviceState::SetLockMode(int mode) {
    std::uint8_t programmed = mode >= 1 ? m_part->lb1Mask : 0;
    if (mode >= 2) programmed |= m_part->lb2Mask;
    SetFuseByte(FuseByte::Lock, static_cast<std::uint8_t>(Lock() & ~programmed));
}

std::vector<std::uint8_t> DeviceState::Readable(const std::vector<std::uint8_t>& memory) const {
    if (FlashAndEepromReadLocked()) return std::vector<std::uint8_t>(memory.size(), 0xFF);
    return memory;
}

bool DeviceState::operator==(const DeviceState& other) const {
    return m_part == other.m_part && m_fuses == other.m_fuses && flash == other.flash &&
           eeprom == other.eeprom;
}
