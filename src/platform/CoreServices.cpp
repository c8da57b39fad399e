/*
 * Supplies the widget-free platform services: the UTC clock, a blocking sleep, an INI-file profile
 * and a fixed platform id. The profile keeps only a file path, and each read or write opens that
 * file afresh through QSettings in INI format, so no state is held between calls. Section and name
 * join into one QSettings key.
 */
#include "platform/CoreServices.h"

#include <QCoreApplication>
#include <QSettings>
#include <QThread>

#include "platform/ProfileFile.h"

QDateTime QtClock::NowUtc() const { return QDateTime::currentDateTimeUtc(); }

// Blocks the calling thread; called on the GUI thread, the window neither paints nor takes input
// for that time.
void QtSleep::Sleep(int milliseconds) { QThread::msleep(static_cast<unsigned long>(milliseconds)); }

namespace {

// The group path QSettings uses for an INI section, e.g. section "Main" and name "Left" give
// "Main/Left".
QString Key(const QString& section, const QString& name) {
    return section + QLatin1Char('/') + name;
}

}  // namespace

// Only the path of the organisation's settings object is kept; GetInt, GetString and WriteValues
// still read and write it as an INI file.
QtProfile::QtProfile()
    : QtProfile(
          QSettings(QStringLiteral("Vostar"), QCoreApplication::applicationName()).fileName()) {}

QtProfile::QtProfile(QString file) : m_file(std::move(file)) {}

int QtProfile::GetInt(const QString& section, const QString& name, int defaultValue) const {
    const QVariant value = QSettings(m_file, QSettings::IniFormat).value(Key(section, name));
    // A missing key gives the default; a present key that is not a whole number in int range gives
    // 0, not the default.
    if (!value.isValid()) return defaultValue;
    // Through the text, so a number that does not fit 32 bits is no number rather than wrapped.
    bool ok = false;
    const int number = value.toString().toInt(&ok);
    return ok ? number : 0;
}

QString QtProfile::GetString(const QString& section, const QString& name,
                             const QString& defaultValue) const {
    return QSettings(m_file, QSettings::IniFormat)
        .value(Key(section, name), defaultValue)
        .toString();
}

// All values go to ReplaceProfileValues in one call, each name already prefixed with the section;
// its result is returned as is.
bool QtProfile::WriteValues(const QString& section, const std::vector<ProfileValue>& values) {
    std::vector<std::pair<QString, QString>> keyed;
    for (const ProfileValue& value : values)
        keyed.emplace_back(Key(section, value.name), value.text);
    return ReplaceProfileValues(m_file, keyed);
}

// The same NT-class id on every host; the value never comes from the running system.
std::optional<unsigned> QtOsVersion::PlatformId() const { return VER_PLATFORM_WIN32_NT; }
