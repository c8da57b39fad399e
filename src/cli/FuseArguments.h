#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "fuses/AutoProgProfile.h"
#include "fuses/FuseSet.h"

// The fuse vocabulary of the command line: the programmer's own assignment lists
// ("sut=1,cksel=F": a field's raw bits, 1 unprogrammed), so what `fuses read` prints can be
// given back to `fuses write`.

// `fuses` with the fields `assignments` names set; the reason when one is no field of the part
// or no value of it, or when `allowed` refuses its field.
struct FuseChange {
    FuseSet fuses;
    QString error;
};
FuseChange ApplyFuseAssignments(FuseSet fuses, const QStringList& assignments,
                                bool (*allowed)(bool lockField) = nullptr);

// The lines `fuses read` prints: one "field=value" per field, then the four bytes.
QStringList FuseReadLines(const FuseSet& fuses);

// The stored profile changed for one run by --fuses, --locks and --lock-mode; the reason when
// a list is not one these options take.
struct ProfileChange {
    AutoProgProfile profile;
    QString error;
};
ProfileChange OverrideAutoProgProfile(AutoProgProfile stored, const std::optional<QString>& fuses,
                                      const std::optional<QString>& locks,
                                      std::optional<int> lockMode);
