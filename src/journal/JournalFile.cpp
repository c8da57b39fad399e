#include "journal/JournalFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstring>

#include "journal/CsvRecords.h"

namespace {

// A journal larger than this is read only this far: years of rows fit many times over.
constexpr qint64 kLargestRead = 256LL * 1024 * 1024;

QByteArray HeaderLine() { return FormatCsvRecord(JournalColumns()); }

QString Problem(const QString& path, const QString& reason) {
    return QStringLiteral("Журнал операций \"%1\" не записан: %2.").arg(path, reason);
}

QString SystemReason() { return QString::fromLocal8Bit(std::strerror(errno)); }

// Closes the descriptor on every path; closing also drops the lock.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

bool ReadAt(int fd, char* buffer, std::size_t size, off_t offset) {
    while (size > 0) {
        const ssize_t got = ::pread(fd, buffer, size, offset);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        buffer += got;
        size -= std::size_t(got);
        offset += got;
    }
    return true;
}

// Why a file of `size` bytes that is not empty cannot take a row, or nothing when it can: it
// must begin with the header and end with a complete line.
std::optional<QString> UnfitForRows(int fd, off_t size) {
    const QByteArray header = HeaderLine();
    QByteArray start(header.size(), '\0');
    if (size < off_t(header.size()) || !ReadAt(fd, start.data(), std::size_t(start.size()), 0) ||
        start != header)
        return QStringLiteral("файл с этим именем не является журналом операций, он не изменён");
    char last = 0;
    if (!ReadAt(fd, &last, 1, size - 1) || last != '\n')
        return QStringLiteral("последняя строка файла оборвана, файл не изменён");
    return std::nullopt;
}

bool WriteAll(int fd, const QByteArray& bytes) {
    const char* data = bytes.constData();
    std::size_t left = std::size_t(bytes.size());
    while (left > 0) {
        const ssize_t wrote = ::write(fd, data, left);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        data += wrote;
        left -= std::size_t(wrote);
    }
    return true;
}

}  // namespace

std::optional<QString> AppendJournalRow(const QString& path, const JournalRow& row) {
    const Descriptor file(
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC,
               0644));
    if (file.Get() < 0) return Problem(path, SystemReason());
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0) return Problem(path, SystemReason());
    if (!S_ISREG(info.st_mode)) return Problem(path, QStringLiteral("это не обычный файл"));
    // Readers take no lock; writers do, so a header is written once and a failed row can be
    // taken back before another process appends behind it.
    while (::flock(file.Get(), LOCK_EX) != 0)
        if (errno != EINTR) return Problem(path, SystemReason());
    if (::fstat(file.Get(), &info) != 0) return Problem(path, SystemReason());

    QByteArray bytes;
    if (info.st_size == 0) {
        bytes = HeaderLine();
    } else {
        // Reading needs a descriptor of its own: this one only appends.
        const Descriptor reader(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
        if (reader.Get() < 0) return Problem(path, SystemReason());
        if (const std::optional<QString> unfit = UnfitForRows(reader.Get(), info.st_size))
            return Problem(path, *unfit);
    }
    bytes += FormatCsvRecord(row.Fields());
    if (!WriteAll(file.Get(), bytes)) {
        const QString reason = SystemReason();
        // A full disk may take part of the row; what this call added goes, nothing before it.
        if (::ftruncate(file.Get(), info.st_size) != 0)
            return Problem(path, reason + QStringLiteral(", и недописанную строку не удалось убрать"));
        return Problem(path, reason);
    }
    if (::fsync(file.Get()) != 0) return Problem(path, SystemReason());
    return std::nullopt;
}

JournalContents ParseJournal(QByteArrayView text) {
    JournalContents contents;
    const CsvRecords parsed = ParseCsvRecords(text);
    if (parsed.records.empty() && !parsed.faultLine) return contents;
    if (parsed.records.empty() || parsed.records.front().fields != JournalColumns()) {
        contents.faultLine = 1;
        contents.fault = QStringLiteral("первая строка не заголовок журнала");
        return contents;
    }
    for (std::size_t i = 1; i < parsed.records.size(); ++i) {
        const CsvRecord& record = parsed.records[i];
        std::optional<JournalRow> row = JournalRow::FromFields(record.fields);
        if (!row) {
            contents.faultLine = record.line;
            contents.fault = QStringLiteral("в записи %1 полей вместо %2")
                                 .arg(record.fields.size())
                                 .arg(JournalColumns().size());
            return contents;
        }
        contents.rows.push_back(*std::move(row));
    }
    contents.faultLine = parsed.faultLine;
    contents.fault = parsed.fault;
    return contents;
}

JournalContents ReadJournal(const QString& path) {
    QFile file(path);
    if (!file.exists()) return {};
    if (!file.open(QIODevice::ReadOnly)) {
        JournalContents contents;
        contents.faultLine = 1;
        contents.fault = QStringLiteral("файл не открывается: ") + file.errorString();
        return contents;
    }
    return ParseJournal(file.read(kLargestRead));
}
