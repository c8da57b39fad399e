#pragma once

#include "fuses/FuseFieldTable.h"
#include "platform/DialogTemplate.h"

// A fuse box named by its label in a template; a label the field table lacks stops the build.
struct KnownFuseBox {
    consteval KnownFuseBox(const char* label) : box(&FuseBoxLabelled(label)) {}
    const FuseBox* box;
};

// The check box of one fuse or lock bit, as the fuse dialog and the auto-programming settings
// show it: labelled with the bit's name and carrying its id from the fuse field table.
ControlTemplate FuseBoxControl(KnownFuseBox known, int x, int y, int width,
                               unsigned styles = CS_NONE);
