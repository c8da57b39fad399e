/*
 * Builds the two "-f" assignment lists for an auto-programming run from a stored profile. Each
 * field, named through PartField, is appended by AppendFuseToken unless its stored bits rule it
 * out. The last field of each list is appended without a trailing comma, and the lock list then
 * gets the lock-mode option.
 */
#include "fuses/AutoProgOptions.h"

#include "fuses/AutoProgProfile.h"
#include "fuses/FuseFieldTable.h"
#include "fuses/FuseOptions.h"

namespace {

// A two-bit field counts only when both stored bits are 0 or 1; a single bit or a CKSEL bit
// counts as programmed whenever it is not 0.
bool StoredBitsClean(const FuseSet& fuses, FuseField field) {
    const auto flags = FuseFieldFlags(field);
    // Any field that does not have exactly two flags is always appended.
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

QString AutoProgFuseOptions(const AutoProgProfile& stored) {
    const FuseSet& fuses = stored.m_fuses;
    QString options;
    for (FuseField field :
         {PartField("blev"), PartField("eesv"), PartField("wdton"), PartField("boden"),
          PartField("m103c"), PartField("ocden"), PartField("jtagen"), PartField("ckopt"),
          PartField("brst"), PartField("bsiz"), PartField("sut")})
        AppendField(options, fuses, field);
    // cksel is last in the fuse list, so it alone is appended without a trailing comma.
    AppendField(options, fuses, PartField("cksel"), FuseTokenEnd::NoComma);
    return options;
}

QString AutoProgLockOptions(const AutoProgProfile& stored) {
    QString options;
    AppendField(options, stored.m_fuses, PartField("blb0"));
    AppendField(options, stored.m_fuses, PartField("blb1"), FuseTokenEnd::NoComma);
    // Only 1 and 2 add an option; 0, -1 or any other stored number adds nothing.
    if (stored.m_lockMode == 1) options += QStringLiteral(" -l1");
    if (stored.m_lockMode == 2) options += QStringLiteral(" -l2");
    return options;
}
