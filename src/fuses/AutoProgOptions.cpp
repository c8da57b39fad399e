#include "fuses/AutoProgOptions.h"

#include "fuses/AutoProgProfile.h"
#include "fuses/FuseFieldTable.h"
#include "fuses/FuseOptions.h"

namespace {

// A two-bit field counts only when both stored bits are 0 or 1; a single bit or a CKSEL bit
// counts as programmed whenever it is not 0.
bool StoredBitsClean(const FuseSet& fuses, FuseField field) {
    const auto flags = FuseFieldFlags(field);
    if (flags.size() != 2) return true;
    for (auto flag : flags)
        if (fuses.*flag != 0 && fuses.*flag != 1) return false;
    return true;
}

void AppendField(QString& options, const FuseSet& fuses, FuseField field,
                 FuseTokenEnd end = FuseTokenEnd::Comma) {
    if (StoredBitsClean(fuses, field))
        AppendFuseToken(options, field, FuseFieldValue(fuses, field), end);
}

}  // namespace

QString AutoProgFuseOptions(const ProfileService& profile) {
    const FuseSet fuses = ReadAutoProgProfile(profile).m_fuses;
    QString options;
    for (FuseField field : {FuseField::BLEV, FuseField::EESV, FuseField::WDTON, FuseField::BODEN,
                            FuseField::M103C, FuseField::OCDEN, FuseField::JTAGEN, FuseField::CKOPT,
                            FuseField::BRST, FuseField::BSIZ, FuseField::SUT})
        AppendField(options, fuses, field);
    AppendField(options, fuses, FuseField::CKSEL, FuseTokenEnd::NoComma);
    return options;
}

QString AutoProgLockOptions(const ProfileService& profile) {
    const AutoProgProfile stored = ReadAutoProgProfile(profile);
    QString options;
    AppendField(options, stored.m_fuses, FuseField::BLB0);
    AppendField(options, stored.m_fuses, FuseField::BLB1, FuseTokenEnd::NoComma);
    if (stored.m_lockMode == 1) options += QStringLiteral(" -l1");
    if (stored.m_lockMode == 2) options += QStringLiteral(" -l2");
    return options;
}
