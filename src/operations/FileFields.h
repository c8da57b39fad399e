#pragma once

#include <QString>

// The program and settings file fields of whoever starts an operation: read when it starts,
// set where it chooses a file.
class FileFields {
public:
    virtual ~FileFields() = default;
    virtual QString ProgramFile() const = 0;
    virtual QString SettingsFile() const = 0;
    virtual void SetProgramFile(const QString& path) = 0;
    virtual void SetSettingsFile(const QString& path) = 0;
};
