#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

#include "programmer-contract/PartData.h"

// The fuse listing a programmer prints: one line per fuse and lock field in the part's order,
// " NAME = v" (a blank, the upper-case name, " = ", the value character).

inline constexpr std::string_view kListingLead = " ";
inline constexpr std::string_view kListingSeparator = " = ";

// The field's name as the listing prints it.
std::string ListingName(const FuseFieldInfo& field);

// Where a reader finds the field's value character, counted from the start of the line.
inline constexpr std::size_t ListingValueColumn(const FuseFieldInfo& field) {
    return kListingLead.size() + field.name.size() + kListingSeparator.size();
}

void PrintFuseListing(std::ostream& out, const PartData& part, const FuseBytes& bytes);
