/*
 * Decides whether two paths name one file: by stat identity when both exist, by resolved path when
 * neither does.
 */
#include "operations/FileIdentity.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The path with its directory resolved, for a file that may not exist yet.
QString CanonicalPath(const QString& path) {
    const QFileInfo info(path);
    // Empty when the directory does not exist; then the absolute path as written is compared.
    const QString directory = info.absoluteDir().canonicalPath();
    return directory.isEmpty() ? info.absoluteFilePath()
                               : QDir(directory).filePath(info.fileName());
}

}  // namespace

bool IsSameFile(const QString& first, const QString& second) {
    struct stat a {};
    struct stat b {};
    const bool firstExists = ::stat(QFile::encodeName(first).constData(), &a) == 0;
    const bool secondExists = ::stat(QFile::encodeName(second).constData(), &b) == 0;
    if (firstExists && secondExists) return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    // An existing file and a missing one cannot be the same.
    if (firstExists != secondExists) return false;
    return CanonicalPath(first) == CanonicalPath(second);
}
