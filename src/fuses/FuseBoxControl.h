#pragma once

#include <string_view>

#include "platform/DialogTemplate.h"

// The check box of one fuse or lock bit, as the fuse dialog and the auto-programming settings
// show it: labelled with the bit's name and carrying its id from the fuse field table. A label
// the table does not know gives a box without an id, which the dialog's table check reports.
ControlTemplate FuseBoxControl(std::string_view label, int x, int y, int width,
                               unsigned styles = CS_NONE);
