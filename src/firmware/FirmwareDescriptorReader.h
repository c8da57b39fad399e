#pragma once

#include <QString>
#include <QStringList>

#include "firmware/FirmwareDescriptor.h"

enum class FirmwareDescriptorFailure {
    None,
    CannotOpen,      // missing, unreadable or not a regular file
    RecordTooShort,  // the record line cannot hold a description
};

struct FirmwareDescriptorResult {
    FirmwareDescriptorFailure failure = FirmwareDescriptorFailure::None;
    QStringList lines;  // to append in this order; empty after a failure
    QString message;    // after a failure: what went wrong, naming the file
};

// Reads the description of the program file at `path`.
FirmwareDescriptorResult ReadFirmwareDescriptor(const QString& path);

// The version, build date and plant of the program file at `path`; empty where the file cannot
// be read or holds no description.
ProgramIdentity ReadProgramIdentity(const QString& path);
