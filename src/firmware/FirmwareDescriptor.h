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

// What a description says of the program itself: its version ("01.05"), its build date
// ("15.03.24") and the plant it drives; all empty when the record holds no real description.
struct ProgramIdentity {
    QString version;
    QString date;
    QString plant;
};

// Nothing when the record line is too short to hold a description.
std::optional<ProgramIdentity> IdentifyFirmwareRecord(const QString& record);

// The lines that describe the program of `path`, starting with the separating line " ",
// or nothing when the record line is too short to hold a description.
std::optional<QStringList> DescribeFirmwareRecord(const QString& path, const QString& record);
