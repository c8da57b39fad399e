/*
 * Maps each of the 24 stored auto-programming values to the profile member it fills. It reads and
 * writes them all through ProfileService in the "Autoprog settings" section. Each table row pairs
 * a value name with a function made for one member pointer, so reading and writing share one loop
 * over the table and one order.
 */
#include "fuses/AutoProgProfile.h"

#include <QLatin1String>

#include "platform/Services.h"

namespace {

// One instance per FuseSet flag. It returns a reference into the given profile's fuse set, so a
// single plain function-pointer type reaches both fuse flags and profile switches.
template <std::int32_t FuseSet::*Flag>
std::int32_t& FuseFlag(AutoProgProfile& profile) {
    return profile.m_fuses.*Flag;
}

// The same for the profile's own integer members.
template <std::int32_t AutoProgProfile::*Member>
std::int32_t& Switch(AutoProgProfile& profile) {
    return profile.*Member;
}

}  // namespace

// The names are the keys in the store, and the row order is the order of reading and writing. "LB"
// holds the lock mode.
const std::array<AutoProgValue, 24> kAutoProgValues = {{
    {"prog fuses", &Switch<&AutoProgProfile::m_progFuses>},
    {"prog locks", &Switch<&AutoProgProfile::m_progLocks>},
    {"blev", &FuseFlag<&FuseSet::m_blev>},
    {"eesv", &FuseFlag<&FuseSet::m_eesv>},
    {"wdton", &FuseFlag<&FuseSet::m_wdton>},
    {"boden", &FuseFlag<&FuseSet::m_boden>},
    {"m103c", &FuseFlag<&FuseSet::m_m103c>},
    {"ocden", &FuseFlag<&FuseSet::m_ocden>},
    {"jtagen", &FuseFlag<&FuseSet::m_jtagen>},
    {"ckopt", &FuseFlag<&FuseSet::m_ckopt>},
    {"brst", &FuseFlag<&FuseSet::m_brst>},
    {"blb01", &FuseFlag<&FuseSet::m_blb01>},
    {"blb02", &FuseFlag<&FuseSet::m_blb02>},
    {"blb11", &FuseFlag<&FuseSet::m_blb11>},
    {"blb12", &FuseFlag<&FuseSet::m_blb12>},
    {"bsiz0", &FuseFlag<&FuseSet::m_bsiz0>},
    {"bsiz1", &FuseFlag<&FuseSet::m_bsiz1>},
    {"cksel0", &FuseFlag<&FuseSet::m_cksel0>},
    {"cksel1", &FuseFlag<&FuseSet::m_cksel1>},
    {"cksel2", &FuseFlag<&FuseSet::m_cksel2>},
    {"cksel3", &FuseFlag<&FuseSet::m_cksel3>},
    {"sut0", &FuseFlag<&FuseSet::m_sut0>},
    {"sut1", &FuseFlag<&FuseSet::m_sut1>},
    {"LB", &Switch<&AutoProgProfile::m_lockMode>},
}};

QString AutoProgSection() {
    // The section text is Latin-1, so its bytes are taken as they are; the size is cast to the
    // qsizetype that QLatin1String takes.
    return QLatin1String(kAutoProgSection.data(), qsizetype(kAutoProgSection.size()));
}

QString AutoProgValueName(const AutoProgValue& value) {
    return QLatin1String(value.name.data(), qsizetype(value.name.size()));
}

AutoProgProfile ReadAutoProgProfile(const ProfileService& profile) {
    AutoProgProfile values;
    const QString section = AutoProgSection();
    for (const AutoProgValue& value : kAutoProgValues)
        value.member(values) = profile.GetInt(section, AutoProgValueName(value), 0);
    return values;
}

bool WriteAutoProgProfile(ProfileService& profile, const AutoProgProfile& values) {
    // member() needs a non-const profile, hence the copy; values itself is left unchanged.
    AutoProgProfile copy = values;
    std::vector<ProfileValue> stored;
    for (const AutoProgValue& value : kAutoProgValues)
        stored.push_back({AutoProgValueName(value), QString::number(value.member(copy))});
    // All values go in one WriteValues call, and its result is returned unchanged.
    return profile.WriteValues(AutoProgSection(), stored);
}
