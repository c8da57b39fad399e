/*
 * Builds the check-box template for one fuse box found in the field table at compile time, taking
 * its id and label from the table entry and fixing its height at 10.
 */
#include "fuses/FuseBoxControl.h"

ControlTemplate FuseBoxControl(KnownFuseBox known, int x, int y, int width, unsigned styles) {
    const FuseBox& box = *known.box;
    return ControlTemplate{
        .id = box.boxId,
        .kind = ControlKind::CheckBox,
        .text = QString::fromLatin1(box.label.data(), qsizetype(box.label.size())),
        .x = x,
        .y = y,
        .width = width,
        .height = 10,
        .styles = styles,
    };
}
