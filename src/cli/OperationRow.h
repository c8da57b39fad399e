#pragma once

#include <QDateTime>
#include <QStringList>

#include "cli/CliUser.h"

// What the command line knows of one operation when it ends.
struct OperationFacts {
    QString operation;  // update, read-settings, read-program, auto-program, fuse-read, ...
    QDateTime started;
    QDateTime ended;
    QString programmer;
    QString programFile;
    QString settingsFile;
    bool ok = false;
    QStringList messages;
};

// The fields of the operation's record, as the last JSON object carries them: the journal's
// columns, worked out here from the operation's files until the journal writes the row itself.
JsonFields OperationRowFields(const OperationFacts& facts);
