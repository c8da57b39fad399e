/*
 * Gathers each part-table field's flags from the check-box table at compile time, bit 0 first. The
 * build fails unless the boxes give every field exactly as many bits as the part table lists, with
 * no gap, and unless 21 boxes carry a flag. FuseFieldFlags then returns a field's flags as a span
 * as long as the field's width.
 */
#include "fuses/FuseFieldTable.h"

#include <algorithm>

namespace {

struct FieldFlags {
    std::size_t width = 0;
    std::array<std::int32_t FuseSet::*, 4> flags{};
};

// SingleBit and Bit0 both give slot 0, and Bit3 gives slot 3, so a single-bit field's flag always
// sits first.
constexpr std::size_t BitIndex(FuseBitPlace place) {
    return place == FuseBitPlace::SingleBit ? 0
                                            : std::size_t(place) - std::size_t(FuseBitPlace::Bit0);
}

constexpr std::array<FieldFlags, kFuseFields.size()> CollectFields() {
    std::array<FieldFlags, kFuseFields.size()> fields{};
    for (const FuseBox& box : kFuseBoxes) {
        // A shown-only box feeds no field, so it takes no slot and adds no width.
        if (!box.field) continue;
        FieldFlags& field = fields[box.field->index];
        field.flags[BitIndex(box.place)] = box.flag;
        ++field.width;
    }
    return fields;
}

constexpr std::array<FieldFlags, kFuseFields.size()> kFields = CollectFields();

// Every field of the part has one box per bit, filling bits 0 to width - 1 without a gap.
constexpr bool FieldsComplete() {
    for (FuseField field : kFuseFields) {
        const FieldFlags& flags = kFields[field.index];
        if (flags.width != field.Info().width) return false;
        for (std::size_t bit = 0; bit < flags.width; ++bit)
            if (flags.flags[bit] == nullptr) return false;
    }
    return true;
}
static_assert(FieldsComplete());
// One flagged box for each of the 21 FuseSet members; SPIEN is the only box left out.
static_assert(std::ranges::count_if(kFuseBoxes,
                                    [](const FuseBox& box) { return box.flag != nullptr; }) == 21);

}  // namespace

std::span<std::int32_t FuseSet::*const> FuseFieldFlags(FuseField field) {
    const FieldFlags& flags = kFields[field.index];
    return {flags.flags.data(), flags.width};
}
