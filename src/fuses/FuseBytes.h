#pragma once

#include <QString>

#include "programmer-contract/PartData.h"
#include "fuses/FuseSet.h"

// The four bytes a set of boxes writes: low, high, extended and lock fuse byte, a programmed
// bit 0. SPIEN is programmed (a controller reached over ISP has it so, and nothing changes it);
// unused bits and the lock mode bits LB1 and LB2 are 1, as the write's chip erase leaves them.
FuseBytes ComposeFuseBytes(const FuseSet& fuses);

// "lfuse 0xE1, hfuse 0x99, efuse 0xFD, lock 0xFF".
QString FuseBytesText(const FuseBytes& bytes);
