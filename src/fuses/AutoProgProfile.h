#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <string_view>

#include "fuses/FuseSet.h"

class ProfileService;

// The stored auto-programming profile: which optional steps a run makes and with which fuse and
// lock values. A value missing from the store reads 0.
struct AutoProgProfile {
    FuseSet m_fuses;               // 1: box checked, the bit is programmed
    std::int32_t m_progFuses = 0;  // non-zero: the run programs the fuses
    std::int32_t m_progLocks = 0;  // non-zero: the run programs the lock bits
    std::int32_t m_lockMode = -1;  // 0 to 2 as listed in the dialog, -1 when none is chosen

    bool operator==(const AutoProgProfile&) const = default;
};

inline constexpr std::string_view kAutoProgSection = "Autoprog settings";

// One stored value: its name and where it sits in the profile.
struct AutoProgValue {
    std::string_view name;
    std::int32_t& (*member)(AutoProgProfile&);
};

// The 24 values in the order they are read and written.
extern const std::array<AutoProgValue, 24> kAutoProgValues;

QString AutoProgSection();
QString AutoProgValueName(const AutoProgValue& value);

// Whatever the store holds, as integers; nothing is checked or clamped here.
AutoProgProfile ReadAutoProgProfile(const ProfileService& profile);
// All 24 in one go; false when the store did not take every value (it then holds what it held).
bool WriteAutoProgProfile(ProfileService& profile, const AutoProgProfile& values);
