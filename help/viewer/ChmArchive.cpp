#include "ChmArchive.h"

#include <chm_lib.h>

#include <QFile>
#include <QFileInfo>

namespace {

// Far above any page or picture of a help file; a larger length is a damaged directory entry.
constexpr LONGUINT64 kMaxObjectSize = 32 * 1024 * 1024;

int CollectFile(chmFile*, chmUnitInfo* unit, void* context) {
    static_cast<QStringList*>(context)->append(QString::fromUtf8(unit->path));
    return CHM_ENUMERATOR_CONTINUE;
}

}  // namespace

void ChmArchive::Closer::operator()(chmFile* file) const { chm_close(file); }

std::optional<ChmArchive> ChmArchive::Open(const QString& path) {
    // chmlib opens whatever it is given; a directory or a device is no help file.
    if (!QFileInfo(path).isFile()) return std::nullopt;
    chmFile* file = chm_open(QFile::encodeName(path).constData());
    if (!file) return std::nullopt;
    return ChmArchive(file);
}

std::optional<QByteArray> ChmArchive::Read(const QString& objectPath) const {
    const QByteArray name = objectPath.toUtf8();
    chmUnitInfo unit{};
    if (name.size() > CHM_MAX_PATHLEN ||
        chm_resolve_object(m_file.get(), name.constData(), &unit) != CHM_RESOLVE_SUCCESS)
        return std::nullopt;
    if (unit.length > kMaxObjectSize) return std::nullopt;
    QByteArray data(static_cast<qsizetype>(unit.length), Qt::Uninitialized);
    if (unit.length == 0) return data;
    const LONGINT64 read =
        chm_retrieve_object(m_file.get(), &unit, reinterpret_cast<unsigned char*>(data.data()), 0,
                            static_cast<LONGINT64>(unit.length));
    if (read != static_cast<LONGINT64>(unit.length)) return std::nullopt;
    return data;
}

bool ChmArchive::Contains(const QString& objectPath) const {
    const QByteArray name = objectPath.toUtf8();
    chmUnitInfo unit{};
    return name.size() <= CHM_MAX_PATHLEN &&
           chm_resolve_object(m_file.get(), name.constData(), &unit) == CHM_RESOLVE_SUCCESS;
}

QStringList ChmArchive::Files() const {
    QStringList files;
    chm_enumerate(m_file.get(), CHM_ENUMERATE_NORMAL | CHM_ENUMERATE_FILES, CollectFile, &files);
    return files;
}
