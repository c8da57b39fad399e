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
    std::optional<FuseField> field;  // none for a box that is only shown
    FuseBitPlace place;
    std::int32_t FuseSet::*flag;  // null for a box that is only shown
};

// The boxes in the order of the FuseSet flags, which is the order the dialogs exchange
// them in; SPIEN is shown disabled and never read, written or stored.
inline constexpr std::array<FuseBox, 22> kFuseBoxes = {{
    {"BLEV", 1022, PartField("blev"), FuseBitPlace::SingleBit, &FuseSet::m_blev},
    {"EESV", 1018, PartField("eesv"), FuseBitPlace::SingleBit, &FuseSet::m_eesv},
    {"BODEN", 1021, PartField("boden"), FuseBitPlace::SingleBit, &FuseSet::m_boden},
    {"M103C", 1019, PartField("m103c"), FuseBitPlace::SingleBit, &FuseSet::m_m103c},
    {"WDTON", 1020, PartField("wdton"), FuseBitPlace::SingleBit, &FuseSet::m_wdton},
    {"BRST", 1026, PartField("brst"), FuseBitPlace::SingleBit, &FuseSet::m_brst},
    {"CKOPT", 1025, PartField("ckopt"), FuseBitPlace::SingleBit, &FuseSet::m_ckopt},
    {"JTAGEN", 1024, PartField("jtagen"), FuseBitPlace::SingleBit, &FuseSet::m_jtagen},
    {"OCDEN", 1023, PartField("ocden"), FuseBitPlace::SingleBit, &FuseSet::m_ocden},
    {"BLB01", 1036, PartField("blb0"), FuseBitPlace::Bit0, &FuseSet::m_blb01},
    {"BLB02", 1037, PartField("blb0"), FuseBitPlace::Bit1, &FuseSet::m_blb02},
    {"BLB11", 1038, PartField("blb1"), FuseBitPlace::Bit0, &FuseSet::m_blb11},
    {"BLB12", 1039, PartField("blb1"), FuseBitPlace::Bit1, &FuseSet::m_blb12},
    {"BSIZ0", 1033, PartField("bsiz"), FuseBitPlace::Bit0, &FuseSet::m_bsiz0},
    {"BSIZ1", 1034, PartField("bsiz"), FuseBitPlace::Bit1, &FuseSet::m_bsiz1},
    {"CKSEL0", 1029, PartField("cksel"), FuseBitPlace::Bit0, &FuseSet::m_cksel0},
    {"CKSEL1", 1030, PartField("cksel"), FuseBitPlace::Bit1, &FuseSet::m_cksel1},
    {"CKSEL2", 1031, PartField("cksel"), FuseBitPlace::Bit2, &FuseSet::m_cksel2},
    {"CKSEL3", 1032, PartField("cksel"), FuseBitPlace::Bit3, &FuseSet::m_cksel3},
    {"SUT0", 1027, PartField("sut"), FuseBitPlace::Bit0, &FuseSet::m_sut0},
    {"SUT1", 1028, PartField("sut"), FuseBitPlace::Bit1, &FuseSet::m_sut1},
    {"SPIEN", 1035, std::nullopt, FuseBitPlace::ShownOnly, nullptr},
}};

// The box with this label, for templates; a label the table lacks stops the build.
consteval const FuseBox& FuseBoxLabelled(std::string_view label) {
    for (const FuseBox& box : kFuseBoxes)
        if (box.label == label) return box;
    throw "no fuse box has this label";
}
consteval int FuseBoxId(std::string_view label) { return FuseBoxLabelled(label).boxId; }

// The field's flags, bit 0 first: one, two or four of them.
std::span<std::int32_t FuseSet::*const> FuseFieldFlags(FuseField field);
