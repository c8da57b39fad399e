#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// A program file carries its description in the data of the record at address 0x0100.
// The record line is read as text: its hexadecimal digits are shown and compared as
// characters, never converted to bytes, and its checksum is not examined.

inline constexpr QLatin1StringView kDescriptorRecordStart(":10010000");
// The description needs at least this many characters of the record line...
inline constexpr qsizetype kDescriptorMinLength = 28;
// ...and uses none beyond this many (the gas actuator digit is the last).
inline constexpr qsizetype kDescriptorUsedLength = 29;

// The lines that describe the program of `path`, starting with the separating line " ",
// or nothing when the record line is too short to hold a description.
std::optional<QStringList> DescribeFirmwareRecord(const QString& path, const QString& record);
