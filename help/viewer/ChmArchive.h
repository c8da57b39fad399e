#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

// The pages, pictures and other files of a compiled HTML Help file. The file comes from
// outside and chmlib does not survive every damaged file, so the archive is read whole in a
// child process: a damaged file that would crash or hang the reader gives no archive, never
// a crash of the viewer.
class ChmArchive {
public:
    // Nothing when the file cannot be read as a compiled help file.
    static std::optional<ChmArchive> Open(const QString& path);

    // The object at an absolute path inside the archive ("/page.html"), compared without
    // regard to case as the help format does; nothing when it is not there.
    std::optional<QByteArray> Read(const QString& objectPath) const;
    bool Contains(const QString& objectPath) const;
    // The absolute paths of the archive's files, in the archive's order.
    QStringList Files() const { return m_order; }

private:
    ChmArchive() = default;
    QHash<QString, QByteArray> m_objects;  // by lower-case path
    QStringList m_order;
};
