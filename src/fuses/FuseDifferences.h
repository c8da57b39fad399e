#pragma once

#include <QStringList>

#include "fuses/FuseSet.h"

// The fields whose values differ between what was written and what the controller holds, in
// the programmer's names and digits: "BSIZ: записано 1, в приборе 3". Empty when they agree.
QStringList FuseDifferences(const FuseSet& written, const FuseSet& held);
