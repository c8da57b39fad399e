/*
 * Tests DeviceState's model of a mega128. Covers blank memories and factory fuses, how each fuse
 * field maps onto bits of the four fuse bytes, lock fields that can only program bits, and lock
 * modes that block writes, reads or fuse changes. Also covers chip erase and the difference
 * between flash and EEPROM writes. The helpers build field assignments by name and sparse memory
 * images for those calls.
 */
#include <gtest/gtest.h>

#include "DeviceState.h"

namespace {

// Linear search of the mega128 field table by exact name. An unknown name throws
// `invalid_argument`, so a misspelled field fails the test instead of being skipped.
const FuseFieldInfo& FieldNamed(std::string_view name) {
    for (const FuseFieldInfo& field : kMega128.fields) {
        if (field.name == name) return field;
    }
    throw std::invalid_argument("no field " + std::string(name));
}

// Values are narrowed to `uint8_t`, which every field value in these tests fits.
std::vector<FuseAssignment> Assign(std::initializer_list<std::pair<const char*, int>> values) {
    std::vector<FuseAssignment> assignments;
    for (const auto& [name, value] : values) {
        assignments.push_back({&FieldNamed(name), static_cast<std::uint8_t>(value)});
    }
    return assignments;
}

// Only the listed addresses are marked as given; the rest of the image is left unset.
MemoryImage Image(std::size_t size,
                  std::initializer_list<std::pair<std::size_t, std::uint8_t>> bytes) {
    MemoryImage image(size);
    for (const auto& [address, value] : bytes) image.Set(address, value);
    return image;
}

// The four fuse bytes read from a device, so whole expectations fit in one table row.
struct FuseBytes {
    std::uint8_t low, high, extended, lock;
};

FuseBytes BytesOf(const DeviceState& device) {
    return {device.FuseByteValue(FuseByte::Low), device.FuseByteValue(FuseByte::High),
            device.FuseByteValue(FuseByte::Extended), device.FuseByteValue(FuseByte::Lock)};
}

TEST(SimulatorDeviceState, NewDeviceIsBlankWithFactoryFuses) {
    const DeviceState device(kMega128);
    // A new device has 128 KiB of flash and 4 KiB of EEPROM, all erased to 0xFF.
    EXPECT_EQ(device.flash, std::vector<std::uint8_t>(128 * 1024, 0xFF));
    EXPECT_EQ(device.eeprom, std::vector<std::uint8_t>(4096, 0xFF));
    const FuseBytes bytes = BytesOf(device);
    EXPECT_EQ(bytes.low, 0xE1);
    EXPECT_EQ(bytes.high, 0x99);
    EXPECT_EQ(bytes.extended, 0xFD);
    EXPECT_EQ(bytes.lock, 0xFF);
}

// Each field lands on its own bits; unused bits read as 1 and SPIEN is never reached.
TEST(SimulatorDeviceState, FieldsMapOntoTheirFuseBits) {
    // Each row lists field assignments and the four bytes they must produce on a device whose high
    // byte starts at 0xFF.
    const struct {
        const char* what;
        std::vector<FuseAssignment> fields;
        FuseBytes expected;
    } cases[] = {
        {"the update's fixed fuse set",
         Assign({{"sut", 1},
                 {"boden", 0},
                 {"blev", 0},
                 {"ocden", 1},
                 {"cksel", 15},
                 {"jtagen", 1},
                 {"ckopt", 0},
                 {"eesv", 1},
                 {"bsiz", 3},
                 {"brst", 1},
                 {"m103c", 1},
                 {"wdton", 1}}),
         {0x1F, 0xEF, 0xFF, 0xFF}},
        {"every field programmed",
         Assign({{"blev", 0},
                 {"eesv", 0},
                 {"wdton", 0},
                 {"boden", 0},
                 {"m103c", 0},
                 {"ocden", 0},
                 {"jtagen", 0},
                 {"ckopt", 0},
                 {"brst", 0},
                 {"sut", 0},
                 {"blb0", 0},
                 {"blb1", 0},
                 {"bsiz", 0},
                 {"cksel", 0}}),
         {0x00, 0x20, 0xFC, 0xC3}},
        {"two-bit values keep their bit order",
         Assign({{"sut", 2}, {"bsiz", 1}, {"blb0", 2}, {"blb1", 1}, {"cksel", 0xA}}),
         {0xEA, 0xFB, 0xFD, 0xDB}},
    };
    for (const auto& c : cases) {
        DeviceState device(kMega128);
        device.SetFuseByte(FuseByte::High, 0xFF);  // SPIEN unprogrammed: it must stay so
        device.WriteFields(c.fields);
        const FuseBytes bytes = BytesOf(device);
        EXPECT_EQ(bytes.low, c.expected.low) << c.what;
        EXPECT_EQ(bytes.high, c.expected.high) << c.what;
        EXPECT_EQ(bytes.extended, c.expected.extended) << c.what;
        EXPECT_EQ(bytes.lock, c.expected.lock) << c.what;
        // Besides the raw bytes, every field must read back exactly the value it was given.
        for (const FuseAssignment& assignment : c.fields) {
            EXPECT_EQ(device.Field(*assignment.field), assignment.value) << c.what;
        }
    }
}

// A lock field's bits are ANDed into the lock byte: a bit is programmed, never erased.
TEST(SimulatorDeviceState, LockFieldsOnlyProgramBits) {
    // The result is the held value ANDed with the asked one. For example, held 2 (binary 10) and
    // asked 1 (binary 01) leaves 0.
    const struct {
        int held;
        int asked;
        int result;
    } cases[] = {
        {3, 2, 2}, {3, 0, 0}, {2, 0, 0}, {2, 2, 2}, {2, 3, 2},  // would erase BLB01
        {2, 1, 0},  // programs BLB02; BLB01 stays programmed
        {1, 2, 0}, {0, 3, 0},
    };
    for (const auto& c : cases) {
        for (const char* name : {"blb0", "blb1"}) {
            DeviceState device(kMega128);
            // The first write sets the held value on a fresh device, where both lock fields start
            // at 3.
            device.WriteFields(Assign({{name, c.held}}));
            device.WriteFields(Assign({{name, c.asked}}));
            EXPECT_EQ(device.Field(FieldNamed(name)), c.result)
                << name << " held " << c.held << " asked " << c.asked;
        }
    }
}

// Lock modes 2 and 3 lock the fuse bytes too; lock bits can still be programmed.
TEST(SimulatorDeviceState, LockBit1KeepsTheFusesUntilAChipErase) {
    DeviceState device(kMega128);
    // Under lock mode 1 the field write below leaves the fuse bytes unchanged, but still programs
    // `blb1`.
    device.SetLockMode(1);
    device.WriteFields(Assign({{"cksel", 4}, {"eesv", 0}, {"blb1", 0}}));
    EXPECT_EQ(device.FuseByteValue(FuseByte::Low), 0xE1);
    EXPECT_EQ(device.FuseByteValue(FuseByte::High), 0x99);
    EXPECT_EQ(device.Field(FieldNamed("blb1")), 0);

    // After a chip erase, the same kind of fuse write takes effect.
    device.ChipErase();
    device.WriteFields(Assign({{"cksel", 4}}));
    // cksel occupies the low nibble, so 0xE1 becomes 0xE4.
    EXPECT_EQ(device.FuseByteValue(FuseByte::Low), 0xE4);
}

TEST(SimulatorDeviceState, ChipEraseClearsFlashAndLocksAndTheEepromUnlessSaved) {
    // EESV is active when 0, so `eesave == true` writes 0 and expects the EEPROM to survive the
    // erase.
    for (const bool eesave : {false, true}) {
        DeviceState device(kMega128);
        device.WriteFields(Assign({{"eesv", eesave ? 0 : 1}, {"blb1", 0}, {"cksel", 4}}));
        device.SetLockMode(2);
        device.flash[10] = 0x12;
        device.eeprom[20] = 0x34;
        const FuseBytes before = BytesOf(device);

        device.ChipErase();

        EXPECT_EQ(device.flash[10], 0xFF);
        EXPECT_EQ(device.eeprom[20], eesave ? 0x34 : 0xFF);
        const FuseBytes after = BytesOf(device);
        // The erase returns the lock byte to 0xFF but leaves the low, high and extended fuse bytes
        // as they were.
        EXPECT_EQ(after.lock, 0xFF);
        EXPECT_EQ(after.low, before.low);
        EXPECT_EQ(after.high, before.high);
        EXPECT_EQ(after.extended, before.extended);
    }
}

TEST(SimulatorDeviceState, FlashProgrammingAndsWhileEepromWritesReplace) {
    DeviceState device(kMega128);
    device.flash[0x1FFFF] = 0xF0;
    device.eeprom[5] = 0x0F;
    // Flash programming ANDs: 0xF0 & 0x3C gives 0x30, and address 0 goes from 0xFF to 0x55.
    // Addresses not in the image, such as 1, are not touched.
    device.WriteFlash(Image(device.flash.size(), {{0x1FFFF, 0x3C}, {0, 0x55}}));
    device.WriteEeprom(Image(device.eeprom.size(), {{5, 0xF0}}));
    EXPECT_EQ(device.flash[0x1FFFF], 0x30);
    EXPECT_EQ(device.flash[0], 0x55);
    EXPECT_EQ(device.flash[1], 0xFF);
    // The EEPROM write replaces: 0x0F becomes 0xF0, not 0x00.
    EXPECT_EQ(device.eeprom[5], 0xF0);
}

TEST(SimulatorDeviceState, LockModesBlockWritingAndThenReading) {
    DeviceState device(kMega128);
    device.flash[7] = 0x11;
    device.eeprom[7] = 0x22;

    device.SetLockMode(1);
    // Lock mode 1 gives lock byte 0xFE. Writes are then ignored, but reads still return the stored
    // bytes.
    EXPECT_EQ(device.FuseByteValue(FuseByte::Lock), 0xFE);
    device.WriteFlash(Image(device.flash.size(), {{8, 0x00}}));
    device.WriteEeprom(Image(device.eeprom.size(), {{8, 0x00}}));
    EXPECT_EQ(device.flash[8], 0xFF);
    EXPECT_EQ(device.eeprom[8], 0xFF);
    EXPECT_EQ(device.ReadFlash()[7], 0x11);
    EXPECT_EQ(device.ReadEeprom()[7], 0x22);

    device.SetLockMode(2);
    // Lock mode 2 gives 0xFC, and every read returns 0xFF.
    EXPECT_EQ(device.FuseByteValue(FuseByte::Lock), 0xFC);
    EXPECT_EQ(device.ReadFlash(), std::vector<std::uint8_t>(device.flash.size(), 0xFF));
    EXPECT_EQ(device.ReadEeprom(), std::vector<std::uint8_t>(device.eeprom.size(), 0xFF));
    EXPECT_EQ(device.flash[7], 0x11);  // still there, only hidden
}

}  // namespace
