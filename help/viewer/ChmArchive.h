#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

struct chmFile;

// A compiled HTML Help file opened for reading. The file comes from outside, so every object
// read from it is bounded in size and a damaged file gives nothing rather than a crash.
class ChmArchive {
public:
    // Nothing when the file cannot be opened as a compiled help file.
    static std::optional<ChmArchive> Open(const QString& path);

    // The object at an absolute path inside the archive ("/page.html"); nothing when it is
    // missing, unreadable or too large to be a page or a picture.
    std::optional<QByteArray> Read(const QString& objectPath) const;
    bool Contains(const QString& objectPath) const;
    // The absolute paths of the archive's ordinary files.
    QStringList Files() const;

private:
    struct Closer {
        void operator()(chmFile* file) const;
    };
    explicit ChmArchive(chmFile* file) : m_file(file) {}
    std::unique_ptr<chmFile, Closer> m_file;
};
