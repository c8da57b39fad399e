#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "hexfile/MemoryImage.h"
#include "programmer-contract/FuseAssignments.h"
#include "programmer-contract/PartData.h"

// The simulated controller: its memories and fuse bytes, and the rules by which
// programming changes them.
class DeviceState {
public:
    explicit DeviceState(const PartData& part);  // a new device

    const PartData& Part() const { return *m_part; }
    std::uint8_t FuseByteValue(FuseByte byte) const { return m_fuses[Index(byte)]; }
    const FuseBytes& AllFuseBytes() const { return m_fuses; }
    void SetFuseByte(FuseByte byte, std::uint8_t value);  // unused bits stay 1
    std::uint8_t Field(const FuseFieldInfo& field) const;

    bool FlashAndEepromWriteLocked() const { return WritesLocked(*m_part, Lock()); }
    bool FlashAndEepromReadLocked() const { return !(Lock() & m_part->lb2Mask); }
    // Lock modes 2 and 3 (LB1 programmed) also lock the fuse bytes until a chip erase.
    bool FusesLocked() const { return FlashAndEepromWriteLocked(); }

    // Flash and lock byte to all ones; the EEPROM too unless EESAVE is programmed.
    void ChipErase();
    // Fuse fields are written as given, unless LB1 is programmed: then they stay as they are.
    // No field reaches SPIEN. A lock field's bits are ANDed into the lock byte: a lock bit
    // goes from 1 to 0, and only a chip erase sets it again.
    void WriteFields(const std::vector<FuseAssignment>& assignments);
    // A whole fuse or lock byte, as a programming instruction writes it: every field of the
    // byte by the rules of WriteFields, and for the lock byte LB1 and LB2 as lock bits.
    void WriteFuseByte(FuseByte byte, std::uint8_t value);
    // Flash programming only clears bits: the image is ANDed into what the flash holds.
    void WriteFlash(const MemoryImage& image);
    void WriteEeprom(const MemoryImage& image);
    // The same for consecutive bytes from `address`; the range must lie inside the memory.
    void WriteFlash(std::size_t address, std::span<const std::uint8_t> bytes);
    void WriteEeprom(std::size_t address, std::span<const std::uint8_t> bytes);
    void SetLockMode(int mode);  // 1 programs LB1, 2 programs LB1 and LB2

    // What a read returns: the memory, or all ones while LB2 is programmed.
    std::vector<std::uint8_t> ReadFlash() const { return ReadFlash(0, flash.size()); }
    std::vector<std::uint8_t> ReadEeprom() const { return ReadEeprom(0, eeprom.size()); }
    // `count` bytes from `address`; the range must lie inside the memory.
    std::vector<std::uint8_t> ReadFlash(std::size_t address, std::size_t count) const {
        return Readable(flash, address, count);
    }
    std::vector<std::uint8_t> ReadEeprom(std::size_t address, std::size_t count) const {
        return Readable(eeprom, address, count);
    }

    bool operator==(const DeviceState& other) const;

    std::vector<std::uint8_t> flash;
    std::vector<std::uint8_t> eeprom;

private:
    static std::size_t Index(FuseByte byte) { return static_cast<std::size_t>(byte); }
    std::uint8_t Lock() const { return m_fuses[Index(FuseByte::Lock)]; }
    // The bits of `mask` in `byte` take the value of `bits`, by the programming rules.
    void ProgramBits(FuseByte byte, std::uint8_t mask, std::uint8_t bits);
    std::vector<std::uint8_t> Readable(const std::vector<std::uint8_t>& memory, std::size_t address,
                                       std::size_t count) const;

    const PartData* m_part;
    FuseBytes m_fuses;
};
