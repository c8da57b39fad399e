#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// The ATmega128 as the data sheet describes it. Everything the stand-in programmer and the
// bridge know about the part lives in this table; the rest of the code only interprets it.

enum class FuseByte { Low, High, Extended, Lock };
inline constexpr std::size_t kFuseByteCount = 4;
using FuseBytes = std::array<std::uint8_t, kFuseByteCount>;  // low, high, extended, lock

struct FuseFieldInfo {
    std::string_view name;  // as written in an assignment list, lower case
    FuseByte byte;
    unsigned shift;  // lowest bit of the field in its byte
    unsigned width;  // 1, 2 or 4 bits
};

struct PartData {
    std::string_view target;  // the "+..." option that names the part
    std::string_view displayName;
    std::array<std::uint8_t, 3> signature;
    std::size_t flashSize;
    std::size_t flashPageSize;
    std::size_t eepromSize;
    FuseBytes newFuses;
    FuseBytes unusedBits;                  // always read as 1
    std::uint8_t eesaveMask;               // high byte; keeps the EEPROM through a chip erase
    std::uint8_t spienMask;                // high byte; serial programming, no field changes it
    std::uint8_t lb1Mask;                  // lock byte; no more flash or EEPROM writes
    std::uint8_t lb2Mask;                  // lock byte; no more reads either
    std::array<FuseFieldInfo, 14> fields;  // in the order of the printed listing
};

inline constexpr PartData kMega128{
    .target = "+mega128",
    .displayName = "ATmega128",
    .signature = {0x1E, 0x97, 0x02},
    .flashSize = 128 * 1024,
    .flashPageSize = 256,
    .eepromSize = 4 * 1024,
    .newFuses = {0xE1, 0x99, 0xFD, 0xFF},
    .unusedBits = {0x00, 0x00, 0xFC, 0xC0},
    .eesaveMask = 0x08,
    .spienMask = 0x20,
    .lb1Mask = 0x01,
    .lb2Mask = 0x02,
    .fields = {{
        {"blev", FuseByte::Low, 7, 1},
        {"eesv", FuseByte::High, 3, 1},
        {"wdton", FuseByte::Extended, 0, 1},
        {"boden", FuseByte::Low, 6, 1},
        {"m103c", FuseByte::Extended, 1, 1},
        {"ocden", FuseByte::High, 7, 1},
        {"jtagen", FuseByte::High, 6, 1},
        {"ckopt", FuseByte::High, 4, 1},
        {"brst", FuseByte::High, 0, 1},
        {"sut", FuseByte::Low, 4, 2},
        {"blb0", FuseByte::Lock, 2, 2},
        {"blb1", FuseByte::Lock, 4, 2},
        {"bsiz", FuseByte::High, 1, 2},
        {"cksel", FuseByte::Low, 0, 4},
    }},
};

// The place of the field called `name` in the part's listing order. Used in constant
// expressions only, so a name the table lacks stops the build.
consteval std::size_t FieldIndexOf(const PartData& part, std::string_view name) {
    for (std::size_t i = 0; i < part.fields.size(); ++i)
        if (part.fields[i].name == name) return i;
    throw "the part has no field of this name";
}

inline constexpr std::uint8_t FieldMask(const FuseFieldInfo& field) {
    return static_cast<std::uint8_t>(((1u << field.width) - 1u) << field.shift);
}

// The field's raw bits in the fuse bytes: 1 is an unprogrammed bit.
inline constexpr std::uint8_t FieldValue(const FuseFieldInfo& field, const FuseBytes& bytes) {
    return static_cast<std::uint8_t>(
        (bytes[static_cast<std::size_t>(field.byte)] & FieldMask(field)) >> field.shift);
}

// A fuse or lock byte after programming `bits` into the bits of `mask`. Lock bits are ANDed
// in: programming a lock bit clears it, and only a chip erase sets it again. Fuse bits are
// replaced.
inline constexpr std::uint8_t ProgrammedByte(FuseByte byte, std::uint8_t value, std::uint8_t mask,
                                             std::uint8_t bits) {
    bits &= mask;
    if (byte == FuseByte::Lock) return static_cast<std::uint8_t>(value & (bits | ~mask));
    return static_cast<std::uint8_t>((value & ~mask) | bits);
}

// The field's byte after writing `value` into the field.
inline constexpr std::uint8_t WithField(std::uint8_t byte, const FuseFieldInfo& field,
                                        std::uint8_t value) {
    return ProgrammedByte(field.byte, byte, FieldMask(field),
                          static_cast<std::uint8_t>(value << field.shift));
}

// The lock bits a lock mode programs: "-l1" LB1, "-l2" LB1 and LB2, 0 none.
inline constexpr std::uint8_t LockModeBits(const PartData& part, int mode) {
    std::uint8_t bits = mode >= 1 ? part.lb1Mask : 0;
    if (mode >= 2) bits |= part.lb2Mask;
    return bits;
}

// Lock modes 2 and 3 (LB1 programmed): flash, EEPROM and fuse bytes stay as they are until a
// chip erase.
inline constexpr bool WritesLocked(const PartData& part, std::uint8_t lock) {
    return !(lock & part.lb1Mask);
}
