#pragma once

#include <QString>
#include <QStringList>

#include "programmer-contract/PartData.h"

// What fuse and lock bytes select, in the words of the data sheet: clock source, start-up
// time, boot section and reset vector, brown-out, watchdog, JTAG and on-chip debugger, EEPROM
// on erase, ATmega103 mode, lock mode and boot-lock modes; one line each.
struct FuseMeaning {
    QStringList lines;
    // Set when the clock source needs a part the controller's board may not carry: without a
    // clock the controller no longer answers an ISP programmer.
    QString clockWarning;
};

FuseMeaning ExplainFuseBytes(const FuseBytes& bytes);
