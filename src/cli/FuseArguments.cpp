/*
 * Translates the command line's fuse assignment lists to and from a FuseSet of the kMega128 part.
 * ApplyFuseAssignments parses the list with the shared parser and decodes each field into the set.
 * FuseReadLines goes the other way, naming each field's value and rebuilding the four bytes.
 * OverrideAutoProgProfile uses ApplyFuseAssignments to change a copy of the stored
 * auto-programming profile for one run. Errors come back as text next to the set as far as it got,
 * not as exceptions.
 */
#include "cli/FuseArguments.h"

#include "fuses/FuseField.h"
#include "fuses/FuseOptions.h"
#include "programmer-contract/FuseAssignments.h"

namespace {

const QString kOff = QStringLiteral("off");

// These are the `allowed` filters: --fuses takes only fields outside the lock byte, and --locks
// takes only lock-byte fields.
bool OnlyFuseFields(bool lockField) { return !lockField; }
bool OnlyLockFields(bool lockField) { return lockField; }

}  // namespace

FuseChange ApplyFuseAssignments(FuseSet fuses, const QStringList& assignments,
                                bool (*allowed)(bool lockField)) {
    std::vector<FuseAssignment> parsed;
    try {
        // Rejoining with commas makes separate arguments and a single "sut=1,cksel=F" parse alike.
        // On a parse error the input set comes back untouched, with the parser's text as the
        // reason.
        parsed = ParseFuseAssignments(assignments.join(QLatin1Char(',')).toStdString(), kMega128);
    } catch (const AssignmentError& error) {
        return {fuses, QString::fromStdString(error.what())};
    }
    for (const FuseAssignment& assignment : parsed) {
        const bool lockField = assignment.field->byte == FuseByte::Lock;
        // Checked in list order, so the assignments before a refused field are already in the
        // returned set.
        if (allowed && !allowed(lockField))
            return {fuses, QStringLiteral("поле %1 здесь не задаётся")
                               .arg(QString::fromLatin1(assignment.field->name.data(),
                                                        qsizetype(assignment.field->name.size())))};
        // The field's index is its position in kMega128.fields, found by pointer difference; this
        // needs the parser to point into that array.
        const FuseField field{static_cast<std::size_t>(assignment.field - kMega128.fields.data())};
        // The value is turned into its digit character, the form DecodeFuseValue reads.
        DecodeFuseValue(fuses, field, QLatin1Char(FieldValueChar(assignment.value)));
    }
    return {fuses, {}};
}

QStringList FuseReadLines(const FuseSet& fuses) {
    QStringList lines;
    // Bytes start with all bits at 1 (unprogrammed), and each field's value is written over its
    // bits. `covered` collects the bits some field has set.
    FuseBytes bytes{0xFF, 0xFF, 0xFF, 0xFF};
    FuseBytes covered{};
    for (FuseField field : kFuseFields) {
        const FuseFieldInfo& info = field.Info();
        // FuseFieldValue gives one hex digit, read here as a number: 'F' becomes 15.
        const auto value = static_cast<std::uint8_t>(
            QString(QLatin1Char(FuseFieldValue(fuses, field))).toUInt(nullptr, 16));
        lines << QString::fromLatin1(info.name.data(), qsizetype(info.name.size())) +
                     QLatin1Char('=') + QLatin1Char(FieldValueChar(value));
        const auto byte = static_cast<std::size_t>(info.byte);
        bytes[byte] = WithField(bytes[byte], info, value);
        covered[byte] |= FieldMask(info);
    }
    // The listing leaves out the lock mode bits, shown as 1, and SPIEN: the one other bit no
    // field reaches, programmed on any controller reachable over ISP.
    covered[static_cast<std::size_t>(FuseByte::Lock)] |= kMega128.lb1Mask | kMega128.lb2Mask;
    // Keeps the covered and unused bits as computed and turns every other bit to 0, so a bit no
    // field sets reads as programmed.
    for (std::size_t byte = 0; byte < kFuseByteCount; ++byte)
        bytes[byte] &= static_cast<std::uint8_t>(covered[byte] | kMega128.unusedBits[byte]);
    // Bytes are printed in index order 0 to 3 as two uppercase hex digits each.
    lines << QString::asprintf("lfuse=0x%02X hfuse=0x%02X efuse=0x%02X lock=0x%02X", bytes[0],
                               bytes[1], bytes[2], bytes[3]);
    return lines;
}

ProfileChange OverrideAutoProgProfile(AutoProgProfile stored, const std::optional<QString>& fuses,
                                      const std::optional<QString>& locks,
                                      std::optional<int> lockMode) {
    // "off" sets the run flag to 0 and leaves the fuses alone. Any other list changes
    // stored.m_fuses and sets the flag to 1, but only when the whole list applies.
    const auto apply = [&stored](const QString& list, std::int32_t& programs,
                                 bool (*allowed)(bool)) -> QString {
        if (list == kOff) {
            programs = 0;
            return {};
        }
        FuseChange change =
            ApplyFuseAssignments(stored.m_fuses, list.split(QLatin1Char(',')), allowed);
        if (!change.error.isEmpty()) return change.error;
        stored.m_fuses = change.fuses;
        programs = 1;
        return {};
    };
    // --fuses is applied before --locks. A --locks error after a good --fuses returns the profile
    // with the fuse changes already in it.
    if (fuses)
        if (QString error = apply(*fuses, stored.m_progFuses, &OnlyFuseFields); !error.isEmpty())
            return {stored, QStringLiteral("--fuses: ") + error};
    if (locks)
        if (QString error = apply(*locks, stored.m_progLocks, &OnlyLockFields); !error.isEmpty())
            return {stored, QStringLiteral("--locks: ") + error};
    // A lock mode travels with the lock bits' run, so asking for one asks for that run.
    if (lockMode) {
        // Applied last, so "--locks off --lock-mode 3" still ends with the lock run on
        // (m_progLocks 1).
        stored.m_lockMode = *lockMode;
        stored.m_progLocks = 1;
    }
    return {stored, {}};
}
