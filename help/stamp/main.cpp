// qor-chm-stamp FILE.chm: puts the time of day of SOURCE_DATE_EPOCH (UTC, in milliseconds)
// where the help compiler wrote its clock's: the header and the "#SYSTEM" object's entry 10.
// Without SOURCE_DATE_EPOCH the file stays as compiled.
#include <chm_lib.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "ChmSystem.h"

namespace {

// The header is read whole; the content offset at 0x58 is 8 bytes long, so it ends exactly at
// 0x60.
constexpr qsizetype kHeaderSize = 0x60;
constexpr qsizetype kHeaderStampAt = 0x10;      // big-endian
constexpr qsizetype kContentOffsetAt = 0x58;    // where section 0 begins, in a version 3 header
constexpr std::uint16_t kSystemStampCode = 10;  // little-endian

struct SystemObject {
    qint64 start = 0;  // inside section 0
    qint64 length = 0;
};

// Where the archive keeps "#SYSTEM", which its compiler leaves uncompressed.
std::optional<SystemObject> LocateSystem(const QString& path) {
    // chmlib is used only to learn where "#SYSTEM" lies and is closed before the file is opened
    // for writing.
    chmFile* file = chm_open(QFile::encodeName(path).constData());
    if (!file) return std::nullopt;
    chmUnitInfo unit{};
    // Only an uncompressed object has its bytes at start..start+length of section 0, so only then
    // can its entry be patched in place.
    const bool found = chm_resolve_object(file, kChmSystemObject, &unit) == CHM_RESOLVE_SUCCESS &&
                       unit.space == CHM_UNCOMPRESSED;
    chm_close(file);
    if (!found) return std::nullopt;
    return SystemObject{qint64(unit.start), qint64(unit.length)};
}

std::optional<QString> Stamp(const QString& path, std::uint32_t stamp) {
    const std::optional<SystemObject> system = LocateSystem(path);
    if (!system) return QStringLiteral("no uncompressed #SYSTEM object");
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) return file.errorString();
    const QByteArray header = file.read(kHeaderSize);
    if (header.size() < kHeaderSize || !header.startsWith("ITSF") ||
        qFromLittleEndian<quint32>(header.constData() + 4) != 3)
        return QStringLiteral("not a version 3 ITSF file");
    // Absolute file offset of "#SYSTEM": section 0's start, taken from the header, plus the
    // object's start inside it.
    const qint64 systemAt =
        qint64(qFromLittleEndian<quint64>(header.constData() + kContentOffsetAt)) + system->start;
    if (!file.seek(systemAt)) return file.errorString();
    const QByteArray bytes = file.read(system->length);
    const std::optional<ChmSystemEntry> entry = FindChmSystemEntry(bytes, kSystemStampCode);
    // Four bytes are written into the entry, so a shorter entry is refused; the size check catches
    // a short read.
    if (bytes.size() != system->length || !entry || entry->length < 4)
        return QStringLiteral("#SYSTEM holds no time stamp");

    uchar big[4];
    uchar little[4];
    qToBigEndian(stamp, big);
    qToLittleEndian(stamp, little);
    // The same value goes to both places: big-endian in the header, little-endian in the entry.
    if (!file.seek(kHeaderStampAt) || file.write(reinterpret_cast<char*>(big), 4) != 4 ||
        !file.seek(systemAt + entry->offset) ||
        file.write(reinterpret_cast<char*>(little), 4) != 4 || !file.flush())
        return file.errorString();
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    // Exit status 2 is for wrong usage and 1 for a failed stamp.
    if (argc != 2) {
        std::fputs("usage: qor-chm-stamp FILE.chm\n", stderr);
        return 2;
    }
    const QByteArray epochText = qgetenv("SOURCE_DATE_EPOCH");
    if (epochText.isEmpty()) return 0;
    bool ok = false;
    const qulonglong epoch = epochText.toULongLong(&ok);
    if (!ok) {
        std::fprintf(stderr, "qor-chm-stamp: SOURCE_DATE_EPOCH is no number: %s\n",
                     epochText.constData());
        return 1;
    }
    // Only the time within the day is kept, in milliseconds: epoch 90061 gives 90061 % 86400 =
    // 3661, then 3661000. The largest value, 86399000, fits in 32 bits.
    const auto stamp = std::uint32_t(epoch % 86400 * 1000);
    if (const std::optional<QString> problem = Stamp(QFile::decodeName(argv[1]), stamp)) {
        std::fprintf(stderr, "qor-chm-stamp: %s: %s\n", argv[1],
                     problem->toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
