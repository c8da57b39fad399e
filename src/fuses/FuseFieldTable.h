#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "fuses/FuseField.h"
#include "fuses/FuseSet.h"

// Where a box's bit sits in its programmer field.
enum class FuseBitPlace { SingleBit, Bit0, Bit1, Bit2, Bit3, ShownOnly };

// One check box of the fuse dialogs and the programmer field it feeds.
struct FuseBox {
    std::string_view label;
    int boxId;
    std::optional<FuseField> field;    // none for a box that is only shown
    std::string_view programmerField;  // the name in an option string
    std::string_view listingName;      // the name in the programmer's fuse listing
    FuseBitPlace place;
    std::int32_t FuseSet::*flag;  // null for a box that is only shown
};

// The boxes in the order of the FuseSet flags, which is the order the dialogs exchange
// them in; SPIEN is shown disabled and never read, written or stored.
inline constexpr std::array<FuseBox, 22> kFuseBoxes = {{
    {"BLEV", 1022, FuseField::BLEV, "blev", "BLEV", FuseBitPlace::SingleBit, &FuseSet::m_blev},
    {"EESV", 1018, FuseField::EESV, "eesv", "EESV", FuseBitPlace::SingleBit, &FuseSet::m_eesv},
    {"BODEN", 1021, FuseField::BODEN, "boden", "BODEN", FuseBitPlace::SingleBit, &FuseSet::m_boden},
    {"M103C", 1019, FuseField::M103C, "m103c", "M103C", FuseBitPlace::SingleBit, &FuseSet::m_m103c},
    {"WDTON", 1020, FuseField::WDTON, "wdton", "WDTON", FuseBitPlace::SingleBit, &FuseSet::m_wdton},
    {"BRST", 1026, FuseField::BRST, "brst", "BRST", FuseBitPlace::SingleBit, &FuseSet::m_brst},
    {"CKOPT", 1025, FuseField::CKOPT, "ckopt", "CKOPT", FuseBitPlace::SingleBit, &FuseSet::m_ckopt},
    {"JTAGEN", 1024, FuseField::JTAGEN, "jtagen", "JTAGEN", FuseBitPlace::SingleBit,
     &FuseSet::m_jtagen},
    {"OCDEN", 1023, FuseField::OCDEN, "ocden", "OCDEN", FuseBitPlace::SingleBit, &FuseSet::m_ocden},
    {"BLB01", 1036, FuseField::BLB0, "blb0", "BLB0", FuseBitPlace::Bit0, &FuseSet::m_blb01},
    {"BLB02", 1037, FuseField::BLB0, "blb0", "BLB0", FuseBitPlace::Bit1, &FuseSet::m_blb02},
    {"BLB11", 1038, FuseField::BLB1, "blb1", "BLB1", FuseBitPlace::Bit0, &FuseSet::m_blb11},
    {"BLB12", 1039, FuseField::BLB1, "blb1", "BLB1", FuseBitPlace::Bit1, &FuseSet::m_blb12},
    {"BSIZ0", 1033, FuseField::BSIZ, "bsiz", "BSIZ", FuseBitPlace::Bit0, &FuseSet::m_bsiz0},
    {"BSIZ1", 1034, FuseField::BSIZ, "bsiz", "BSIZ", FuseBitPlace::Bit1, &FuseSet::m_bsiz1},
    {"CKSEL0", 1029, FuseField::CKSEL, "cksel", "CKSEL", FuseBitPlace::Bit0, &FuseSet::m_cksel0},
    {"CKSEL1", 1030, FuseField::CKSEL, "cksel", "CKSEL", FuseBitPlace::Bit1, &FuseSet::m_cksel1},
    {"CKSEL2", 1031, FuseField::CKSEL, "cksel", "CKSEL", FuseBitPlace::Bit2, &FuseSet::m_cksel2},
    {"CKSEL3", 1032, FuseField::CKSEL, "cksel", "CKSEL", FuseBitPlace::Bit3, &FuseSet::m_cksel3},
    {"SUT0", 1027, FuseField::SUT, "sut", "SUT", FuseBitPlace::Bit0, &FuseSet::m_sut0},
    {"SUT1", 1028, FuseField::SUT, "sut", "SUT", FuseBitPlace::Bit1, &FuseSet::m_sut1},
    {"SPIEN", 1035, std::nullopt, "", "", FuseBitPlace::ShownOnly, nullptr},
}};

// The id of the box with this label, for templates; a label the table lacks does not compile.
consteval int FuseBoxId(std::string_view label) {
    for (const FuseBox& box : kFuseBoxes)
        if (box.label == label) return box.boxId;
    throw "no fuse box has this label";
}

// Lookups by field, taken from the table above.
std::string_view FuseFieldName(FuseField field);
std::string_view FuseListingName(FuseField field);
// The field's flags, bit 0 first: one, two or four of them.
std::span<std::int32_t FuseSet::*const> FuseFieldFlags(FuseField field);
