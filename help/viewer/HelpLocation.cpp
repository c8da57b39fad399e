#include "HelpLocation.h"

HelpLocation ParseHelpLocation(const QString& location) {
    const qsizetype separator = location.indexOf(QStringLiteral("::"));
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
