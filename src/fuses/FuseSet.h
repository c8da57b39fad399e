#pragma once

#include <cstdint>

// The 21 changeable fuse and lock bits, one flag per check box: 1 when the box is checked
// (the bit is programmed, written as 0), 0 when it is clear. A new set has every bit
// unprogrammed. SPIEN has no flag: it cannot be changed through this program.
struct FuseSet {
    std::int32_t m_blev = 0;
    std::int32_t m_eesv = 0;
    std::int32_t m_boden = 0;
    std::int32_t m_m103c = 0;
    std::int32_t m_wdton = 0;
    std::int32_t m_brst = 0;
    std::int32_t m_ckopt = 0;
    std::int32_t m_jtagen = 0;
    std::int32_t m_ocden = 0;
    std::int32_t m_blb01 = 0;
    std::int32_t m_blb02 = 0;
    std::int32_t m_blb11 = 0;
    std::int32_t m_blb12 = 0;
    std::int32_t m_bsiz0 = 0;
    std::int32_t m_bsiz1 = 0;
    std::int32_t m_cksel0 = 0;
    std::int32_t m_cksel1 = 0;
    std::int32_t m_cksel2 = 0;
    std::int32_t m_cksel3 = 0;
    std::int32_t m_sut0 = 0;
    std::int32_t m_sut1 = 0;

    bool operator==(const FuseSet&) const = default;
};
