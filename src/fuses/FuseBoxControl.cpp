#include "fuses/FuseBoxControl.h"

#include <algorithm>

#include "fuses/FuseFieldTable.h"

ControlTemplate FuseBoxControl(std::string_view label, int x, int y, int width,
                               unsigned styles) {
    const auto box = std::ranges::find(kFuseBoxes, label, &FuseBox::label);
    return ControlTemplate{
        .id = box == std::end(kFuseBoxes) ? IDC_STATIC : box->boxId,
        .kind = ControlKind::CheckBox,
        .text = QString::fromLatin1(label.data(), qsizetype(label.size())),
        .x = x,
        .y = y,
        .width = width,
        .height = 10,
        .styles = styles,
    };
}
