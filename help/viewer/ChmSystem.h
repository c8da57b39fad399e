#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The default topic a compiled help file names in its "#SYSTEM" object (entry 2), as a path
// inside the archive; nothing when the object is damaged or names none. The object comes from
// the help file, so every length in it is checked before it is used.
std::optional<QString> ChmDefaultTopic(const QByteArray& system);

// Where the archive keeps that object.
inline constexpr char kChmSystemObject[] = "/#SYSTEM";
