/*
 * Carries out one four-byte serial programming instruction on a DeviceState. The first byte picks
 * the group, and FuseByteRead and FuseByteWritten map byte patterns to a FuseByte. Writes and
 * erase answer 0x00, reads answer the value they read, and any instruction that matches nothing
 * gives no value, which callers take as refused.
 */
#include "IspInstruction.h"

namespace {

std::optional<FuseByte> FuseByteRead(std::uint8_t first, std::uint8_t second) {
    if (first == 0x50 && second == 0x00) return FuseByte::Low;
    if (first == 0x58 && second == 0x08) return FuseByte::High;
    if (first == 0x50 && second == 0x08) return FuseByte::Extended;
    if (first == 0x58 && second == 0x00) return FuseByte::Lock;
    return std::nullopt;
}

std::optional<FuseByte> FuseByteWritten(std::uint8_t second) {
    if (second == 0xA0) return FuseByte::Low;
    if (second == 0xA8) return FuseByte::High;
    if (second == 0xA4) return FuseByte::Extended;
    // Any second byte with its top three bits set counts as a lock byte write, e.g. 0xE0 or 0xFF.
    if ((second & 0xE0) == 0xE0) return FuseByte::Lock;
    return std::nullopt;
}

}  // namespace

std::optional<std::uint8_t> ExecuteIspInstruction(DeviceState& device,
                                                  const std::array<std::uint8_t, 4>& instruction,
                                                  const std::array<std::uint8_t, 3>& signature) {
    const auto [first, second, third, fourth] = instruction;
    if (first == 0xAC) {
        if (second == 0x80) {
            device.ChipErase();
            return 0x00;
        }
        if (const std::optional<FuseByte> byte = FuseByteWritten(second)) {
            device.WriteFuseByte(*byte, fourth);
            return 0x00;
        }
        return std::nullopt;
    }
    if (const std::optional<FuseByte> byte = FuseByteRead(first, second)) {
        return device.FuseByteValue(*byte);
    }
    if (first == 0x30) {
        // Only the low two bits of the third byte count. Index 3 is past the three signature bytes
        // and reads as 0xFF.
        const unsigned index = third & 0x03u;
        return index < signature.size() ? signature[index] : 0xFF;
    }
    if (first == 0x20 || first == 0x28) {  // flash, low or high byte of a word
        // The second and third bytes form a word address, which is doubled, and 0x28 adds 1 for
        // the high byte. For 0x28 0x01 0x02, word 0x0102 becomes byte 0x0205.
        const std::size_t address = ((std::size_t{second} << 8 | third) << 1) | (first == 0x28);
        return device.ReadFlash(address, 1)[0];
    }
    // The address wraps modulo the EEPROM size: with a 4096-byte EEPROM, 0x1005 reaches byte 5. It
    // is worked out before the first byte is tested, and only the 0xA0 and 0xC0 cases use it.
    const std::size_t eepromAddress = (std::size_t{second} << 8 | third) % device.eeprom.size();
    if (first == 0xA0) return device.ReadEeprom(eepromAddress, 1)[0];
    if (first == 0xC0) {
        device.WriteEeprom(eepromAddress, {&fourth, 1});
        return 0x00;
    }
    return std::nullopt;
}
