#include "fuses/FuseFieldTable.h"

#include <algorithm>

namespace {

struct FieldInfo {
    std::string_view name;
    std::string_view listingName;
    std::size_t width = 0;
    std::array<std::int32_t FuseSet::*, 4> flags{};
};

constexpr std::size_t BitIndex(FuseBitPlace place) {
    return place == FuseBitPlace::SingleBit ? 0
                                            : std::size_t(place) - std::size_t(FuseBitPlace::Bit0);
}

constexpr std::array<FieldInfo, kFuseFields.size()> CollectFields() {
    std::array<FieldInfo, kFuseFields.size()> fields{};
    for (const FuseBox& box : kFuseBoxes) {
        if (!box.field) continue;
        FieldInfo& info = fields[std::size_t(*box.field)];
        info.name = box.programmerField;
        info.listingName = box.listingName;
        info.flags[BitIndex(box.place)] = box.flag;
        ++info.width;
    }
    return fields;
}

constexpr std::array<FieldInfo, kFuseFields.size()> kFields = CollectFields();

// Every field needs names, and its boxes must fill bits 0 to width - 1 without a gap.
constexpr bool FieldsComplete() {
    for (const FieldInfo& info : kFields) {
        if (info.name.empty() || info.listingName.size() != info.name.size()) return false;
        if (info.width != 1 && info.width != 2 && info.width != 4) return false;
        for (std::size_t bit = 0; bit < info.width; ++bit)
            if (info.flags[bit] == nullptr) return false;
    }
    return true;
}
static_assert(FieldsComplete());
static_assert(std::ranges::count_if(kFuseBoxes,
                                    [](const FuseBox& box) { return box.flag != nullptr; }) == 21);

}  // namespace

std::string_view FuseFieldName(FuseField field) { return kFields[std::size_t(field)].name; }

std::string_view FuseListingName(FuseField field) {
    return kFields[std::size_t(field)].listingName;
}

std::span<std::int32_t FuseSet::*const> FuseFieldFlags(FuseField field) {
    const FieldInfo& info = kFields[std::size_t(field)];
    return {info.flags.data(), info.width};
}
