#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

// Where an entry's bytes lie in a "#SYSTEM" object.
struct ChmSystemEntry {
    qsizetype offset = 0;
    qsizetype length = 0;
};

// The first entry with `code`; nothing when the object holds none or is damaged before it.
std::optional<ChmSystemEntry> FindChmSystemEntry(const QByteArray& system, std::uint16_t code);

// The default topic a compiled help file names in its "#SYSTEM" object (entry 2), as a path
// inside the archive; nothing when the object is damaged or names none. The object comes from
// the help file, so every length in it is checked before it is used.
std::optional<QString> ChmDefaultTopic(const QByteArray& system);

// Where the archive keeps that object.
inline constexpr char kChmSystemObject[] = "/#SYSTEM";
