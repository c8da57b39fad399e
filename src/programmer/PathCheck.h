#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// A path stands inside double quotes on the programmer's command line, so one that holds a
// double quote would be cut apart. Gives the message for the first such path, or nothing.
std::optional<QString> UnpassablePathMessage(const QStringList& paths);
