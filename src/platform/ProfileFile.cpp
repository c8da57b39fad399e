#include "platform/ProfileFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSettings>
#include <QTemporaryFile>
#include <QVariant>
#include <cstdio>

namespace {

// A new empty file beside `file`; empty when none could be made. QSettings answers a reader from
// its cache when the same process has opened that path before, so every check reads a name that
// no QSettings has seen.
QString NewFileBeside(const QString& file) {
    QTemporaryFile created(file + QStringLiteral(".XXXXXX"));
    created.setAutoRemove(false);
    return created.open() ? created.fileName() : QString();
}

bool RenameOver(const QString& from, const QString& to) {
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// QSettings takes a file of the size and modification time (to the millisecond) it read before
// as unchanged and answers from its cache; the new profile must not pass for the old one.
bool DatedAfter(const QString& path, const QFileInfo& old) {
    if (!old.exists()) return true;
    const QDateTime before = old.lastModified();
    QFile file(path);
    if (QFileInfo(path).lastModified() > before) return true;
    return file.open(QIODevice::ReadWrite) &&
           file.setFileTime(before.addMSecs(1), QFileDevice::FileModificationTime);
}

bool WriteSettings(const QString& path, const QMap<QString, QVariant>& values) {
    QSettings settings(path, QSettings::IniFormat);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        settings.setValue(it.key(), it.value());
    settings.sync();
    return settings.status() == QSettings::NoError;
}

bool HoldsExactly(const QString& path, const QMap<QString, QVariant>& values) {
    const QSettings settings(path, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError) return false;
    const QStringList keys = settings.allKeys();
    if (keys.size() != values.size()) return false;
    for (const QString& key : keys)
        if (!values.contains(key) || settings.value(key) != values.value(key)) return false;
    return true;
}

}  // namespace

bool ReplaceProfileValues(const QString& file,
                          const std::vector<std::pair<QString, QString>>& values) {
    if (!QDir().mkpath(QFileInfo(file).absolutePath())) return false;

    QMap<QString, QVariant> expected;
    {
        const QSettings current(file, QSettings::IniFormat);
        for (const QString& key : current.allKeys()) expected.insert(key, current.value(key));
    }
    for (const auto& [key, text] : values) expected.insert(key, text);

    const QString written = NewFileBeside(file);
    if (written.isEmpty()) return false;
    const QString checked = NewFileBeside(file);
    const bool replaced = !checked.isEmpty() && WriteSettings(written, expected) &&
                          RenameOver(written, checked) && HoldsExactly(checked, expected) &&
                          DatedAfter(checked, QFileInfo(file)) && RenameOver(checked, file);
    if (!replaced) {
        QFile::remove(written);
        if (!checked.isEmpty()) QFile::remove(checked);
    }
    return replaced;
}
