#pragma once

#include <QString>
#include <QUrl>

// "FILE.chm::topic.html", as the program hands a help topic to the viewer; split at the last
// "::", so the file's path may hold one.
struct HelpLocation {
    QString file;
    QString topic;  // absolute inside the archive ("/topic.html"); empty when none was named
};

HelpLocation ParseHelpLocation(const QString& location);

// Pages of the open archive are addressed as "chm:/path", so relative links resolve as on disk.
inline const QString kChmScheme = QStringLiteral("chm");
QUrl ChmUrl(const QString& objectPath);
