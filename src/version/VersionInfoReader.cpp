/*
 * Reads the version block out of a program file on disk and answers product-version queries from
 * it. ReadVersionBlock opens the file, keeps only regular files, and hands ReadElfSection a reader
 * built on pread over the open descriptor, which FileDescriptor closes afterwards. The constructor
 * reads once; GetProductVersion queries the stored bytes on each call.
 */
#include "version/VersionInfoReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <limits>

#include "version/ElfSection.h"
#include "version/VersionBlockQuery.h"

namespace {

// A version block never exceeds what its 16-bit length can say.
constexpr std::size_t kMaxBlockSize = 0xFFFF;

// Owns one descriptor and closes it once; copying is deleted so no second owner closes it again.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

// Loops because pread may return fewer bytes; EINTR retries, while end of file or an error stops,
// and the shortened vector makes ReadExactly fail.
std::vector<std::uint8_t> ReadAt(int fd, std::uint64_t offset, std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    std::size_t done = 0;
    while (done < size) {
        if (offset + done > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) break;
        const ssize_t got =
            ::pread(fd, bytes.data() + done, size - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
    return bytes;
}

std::vector<std::uint8_t> ReadVersionBlock(const QString& fileName) {
    // Non-blocking, so a FIFO in the file's place cannot hang the caller; only regular files
    // are read.
    FileDescriptor file(::open(QFile::encodeName(fileName).constData(),
                               O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat status {};
    if (file.Get() < 0 || ::fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode)) return {};
    const int fd = file.Get();
    // The lambda copies fd; the descriptor stays open until ReadElfSection returns, since `file`
    // lives to the end of this function.
    const std::optional<std::vector<std::uint8_t>> block = ReadElfSection(
        [fd](std::uint64_t offset, std::size_t size) { return ReadAt(fd, offset, size); },
        QOR_VERSION_SECTION, kMaxBlockSize);
    return block.value_or(std::vector<std::uint8_t>());
}

}  // namespace

VersionInfoReader::VersionInfoReader(const QString& fileName)
    : m_block(ReadVersionBlock(fileName)) {}

std::optional<QString> VersionInfoReader::GetProductVersion() const {
    // An empty m_block fails ParseNode's header check, so a file without a block gives nothing.
    const std::optional<std::u16string> value =
        QueryVersionText(m_block, u"\\StringFileInfo\\040904B0\\ProductVersion");
    if (!value) return std::nullopt;
    return QString::fromStdU16String(*value);
}
