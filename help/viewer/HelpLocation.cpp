#include "HelpLocation.h"

#include <QFileInfo>

HelpLocation ParseHelpLocation(const QString& location) {
    // A directory of the file's path may hold "::" itself: the topic follows the last one, and
    // a location that names a file whole has no topic.
    if (QFileInfo(location).isFile()) return {location, {}};
    const qsizetype separator = location.lastIndexOf(QStringLiteral("::"));
    if (separator < 0) return {location, {}};
    QString topic = location.mid(separator + 2);
    if (!topic.isEmpty() && !topic.startsWith(u'/')) topic.prepend(u'/');
    return {location.left(separator), topic};
}

QUrl ChmUrl(const QString& objectPath) {
    QUrl url;
    url.setScheme(kChmScheme);
    url.setPath(objectPath.startsWith(u'/') ? objectPath : u'/' + objectPath);
    return url;
}
