#pragma once

#include <array>

// The fuse and lock fields under the programmer's names, in the order the programmer's
// listing is searched and the fuse dialog's option string is composed.
enum class FuseField {
    BLEV,
    EESV,
    WDTON,
    BODEN,
    M103C,
    OCDEN,
    JTAGEN,
    CKOPT,
    BRST,
    SUT,
    BLB0,
    BLB1,
    BSIZ,
    CKSEL,
};

inline constexpr std::array<FuseField, 14> kFuseFields = {
    FuseField::BLEV,  FuseField::EESV,   FuseField::WDTON, FuseField::BODEN, FuseField::M103C,
    FuseField::OCDEN, FuseField::JTAGEN, FuseField::CKOPT, FuseField::BRST,  FuseField::SUT,
    FuseField::BLB0,  FuseField::BLB1,   FuseField::BSIZ,  FuseField::CKSEL,
};
