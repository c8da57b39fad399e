/*
 * Mounts a tmpfs on construction, keeping the errno text when the mount is refused, and detaches
 * it on destruction only if it was mounted.
 */
#include "MountedTmpfs.h"

#include <sys/mount.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>

MountedTmpfs::MountedTmpfs(const QString& dir, const char* options)
    : m_dir(QFile::encodeName(dir)) {
    QDir().mkpath(dir);
    m_mounted = ::mount("tmpfs", m_dir.constData(), "tmpfs", 0, options) == 0;
    if (!m_mounted)
        m_error = QStringLiteral("mounting a tmpfs was refused (%1); it needs root")
                      .arg(QString::fromLocal8Bit(std::strerror(errno)));
}

MountedTmpfs::~MountedTmpfs() {
    // MNT_DETACH unmounts lazily, so files still open on the mount do not block teardown.
    if (m_mounted) ::umount2(m_dir.constData(), MNT_DETACH);
}
