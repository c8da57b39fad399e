#pragma once

#include <QByteArray>
#include <QString>

// A tmpfs mounted on a directory (made when missing) for as long as the object lives, with
// mount options such as "size=32k" or "ro". Mounting needs root (CAP_SYS_ADMIN); where it is
// refused, Mounted() is false and Error() says why, for a test's skip reason.
class MountedTmpfs {
public:
    MountedTmpfs(const QString& dir, const char* options);
    ~MountedTmpfs();
    MountedTmpfs(const MountedTmpfs&) = delete;
    MountedTmpfs& operator=(const MountedTmpfs&) = delete;

    bool Mounted() const { return m_mounted; }
    QString Error() const { return m_error; }

private:
    QByteArray m_dir;
    bool m_mounted = false;
    QString m_error;
};
