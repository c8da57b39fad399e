#pragma once

#include <QCheckBox>
#include <QString>
#include <QStringList>

#include "fuses/FuseFieldTable.h"
#include "platform/Dialog.h"

// The fuse and lock bit boxes of a dialog that shows them, by their labels.

inline QString FuseBoxLabel(const FuseBox& box) {
    return QString::fromLatin1(box.label.data(), qsizetype(box.label.size()));
}

// The labels of the checked boxes that carry a bit, in the order of the field table; SPIEN,
// shown checked and never changed, is not among them.
inline QStringList CheckedFuseBoxes(const Dialog& dialog) {
    QStringList labels;
    for (const FuseBox& box : kFuseBoxes)
        if (box.flag && dialog.ControlAs<QCheckBox>(box.boxId)->isChecked())
            labels << FuseBoxLabel(box);
    return labels;
}

inline void SetFuseBox(Dialog& dialog, const QString& label, bool checked) {
    for (const FuseBox& box : kFuseBoxes)
        if (FuseBoxLabel(box) == label) dialog.ControlAs<QCheckBox>(box.boxId)->setChecked(checked);
}
