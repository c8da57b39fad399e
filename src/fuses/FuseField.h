#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "programmer-contract/PartData.h"

// A fuse or lock field of the controller's part table, by its place in the programmer's listing:
// the order the listing is searched in and the fuse dialog's option string is composed in.
struct FuseField {
    std::size_t index;

    constexpr const FuseFieldInfo& Info() const { return kMega128.fields[index]; }
    bool operator==(const FuseField&) const = default;
};

// The field called `name` in the part table; a name the table lacks stops the build.
consteval FuseField PartField(std::string_view name) { return {FieldIndexOf(kMega128, name)}; }

inline constexpr std::array<FuseField, kMega128.fields.size()> kFuseFields = [] {
    std::array<FuseField, kMega128.fields.size()> fields{};
    for (std::size_t i = 0; i < fields.size(); ++i) fields[i] = FuseField{i};
    return fields;
}();
