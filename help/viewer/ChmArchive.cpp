#include "ChmArchive.h"

#include <chm_lib.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <cstdint>
#include <cstring>

#include "ChmSystem.h"

// The child writes one record per file, "path length (4 bytes), path, data length (8 bytes),
// data", in host byte order, and ends with a path length of kEndOfArchive.

namespace {

// Far above any page or picture of a help file, and above the whole guide.
constexpr std::uint64_t kMaxObjectSize = 32 * 1024 * 1024;
constexpr qsizetype kMaxArchiveSize = 128 * 1024 * 1024;
constexpr std::uint32_t kEndOfArchive = 0xFFFFFFFF;
constexpr int kReadTimeoutMs = 20000;

bool WriteAll(int fd, const void* data, std::size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = write(fd, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

struct ChildContext {
    int fd;
    unsigned char* buffer;
    bool ok = true;
};

int WriteObject(chmFile* file, chmUnitInfo* unit, void* context) {
    auto& child = *static_cast<ChildContext*>(context);
    if (unit->length > kMaxObjectSize) return CHM_ENUMERATOR_CONTINUE;
    const auto length = static_cast<LONGINT64>(unit->length);
    // A file the directory lists but that cannot be read whole means a damaged or cut-off
    // archive: showing its pages without their pictures or contents would hide that.
    if (length > 0 && chm_retrieve_object(file, unit, child.buffer, 0, length) != length) {
        child.ok = false;
        return CHM_ENUMERATOR_FAILURE;
    }
    const std::uint32_t pathLength =
        static_cast<std::uint32_t>(strnlen(unit->path, CHM_MAX_PATHLEN));
    const std::uint64_t dataLength = unit->length;
    child.ok = WriteAll(child.fd, &pathLength, sizeof pathLength) &&
               WriteAll(child.fd, unit->path, pathLength) &&
               WriteAll(child.fd, &dataLength, sizeof dataLength) &&
               WriteAll(child.fd, child.buffer, dataLength);
    return child.ok ? CHM_ENUMERATOR_CONTINUE : CHM_ENUMERATOR_FAILURE;
}

// Runs in the child: only chmlib, malloc and write, then _exit.
[[noreturn]] void ExtractInChild(const char* path, int fd) {
    chmFile* file = chm_open(path);
    if (!file) _exit(1);
    ChildContext child{fd, static_cast<unsigned char*>(malloc(kMaxObjectSize))};
    if (!child.buffer) _exit(1);
    chm_enumerate(file, CHM_ENUMERATE_NORMAL | CHM_ENUMERATE_FILES, WriteObject, &child);
    // Of the format's own objects only the one that names the default topic.
    chmUnitInfo system;
    if (child.ok && chm_resolve_object(file, kChmSystemObject, &system) == CHM_RESOLVE_SUCCESS)
        WriteObject(file, &system, &child);
    if (!child.ok || !WriteAll(fd, &kEndOfArchive, sizeof kEndOfArchive)) _exit(1);
    chm_close(file);
    _exit(0);
}

// Everything the child wrote, or nothing when it wrote too much or took too long.
std::optional<QByteArray> ReadFromChild(int fd, pid_t child) {
    QByteArray stream;
    QDeadlineTimer deadline(kReadTimeoutMs);
    char chunk[65536];
    for (;;) {
        pollfd ready{fd, POLLIN, 0};
        const int polled = poll(&ready, 1, int(deadline.remainingTime()));
        if (polled < 0 && errno == EINTR) continue;
        if (polled <= 0 || stream.size() > kMaxArchiveSize) {
            kill(child, SIGKILL);
            return std::nullopt;
        }
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) return stream;
        stream.append(chunk, got);
    }
}

template <typename T>
bool Take(const QByteArray& stream, qsizetype& at, T& value) {
    if (stream.size() - at < qsizetype(sizeof value)) return false;
    std::memcpy(&value, stream.constData() + at, sizeof value);
    at += sizeof value;
    return true;
}

}  // namespace

std::optional<ChmArchive> ChmArchive::Open(const QString& path) {
    // chmlib opens whatever it is given; a directory or a device is no help file.
    if (!QFileInfo(path).isFile()) return std::nullopt;
    const QByteArray name = QFile::encodeName(path);
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return std::nullopt;
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        ExtractInChild(name.constData(), pipeEnds[1]);
    }
    close(pipeEnds[1]);
    std::optional<QByteArray> stream;
    if (child > 0) stream = ReadFromChild(pipeEnds[0], child);
    close(pipeEnds[0]);
    int status = 0;
    if (child > 0) {
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
    if (child <= 0 || !stream || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;

    ChmArchive archive;
    for (qsizetype at = 0;;) {
        std::uint32_t pathLength = 0;
        std::uint64_t dataLength = 0;
        if (!Take(*stream, at, pathLength)) return std::nullopt;
        if (pathLength == kEndOfArchive) break;
        if (pathLength > CHM_MAX_PATHLEN || stream->size() - at < qsizetype(pathLength))
            return std::nullopt;
        const QString objectPath = QString::fromUtf8(stream->constData() + at, pathLength);
        at += pathLength;
        if (!Take(*stream, at, dataLength) || dataLength > std::uint64_t(stream->size() - at))
            return std::nullopt;
        const QString key = objectPath.toLower();
        if (!archive.m_objects.contains(key)) archive.m_order << objectPath;
        archive.m_objects.insert(key, stream->mid(at, qsizetype(dataLength)));
        at += qsizetype(dataLength);
    }
    return archive;
}

std::optional<QByteArray> ChmArchive::Read(const QString& objectPath) const {
    const auto found = m_objects.constFind(objectPath.toLower());
    if (found == m_objects.constEnd()) return std::nullopt;
    return *found;
}

bool ChmArchive::Contains(const QString& objectPath) const {
    return m_objects.contains(objectPath.toLower());
}
