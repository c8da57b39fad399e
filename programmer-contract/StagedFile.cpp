/*
 * Replaces files by writing a temporary sibling and renaming it over the target, with an optional
 * hard-link backup so a committed file can be put back. Stage resolves symbolic links, copies the
 * mode and writes the content; Commit renames; Undo restores; the destructor removes any temporary
 * or backup that remains. CommitAll applies this to a whole list, and ReadFile reads a file under
 * a size limit.
 */
#include "programmer-contract/StagedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace fs = std::filesystem;

namespace {

// Reads errno at the moment of the call, so it must run before anything that could change errno.
std::string Describe(const fs::path& path, const char* action) {
    return std::string("cannot ") + action + " '" + path.string() + "': " + std::strerror(errno);
}

// The file a chain of symbolic links leads to; the path itself when it is no link.
fs::path FollowLinks(fs::path path) {
    // After forty hops ELOOP is raised, so a cycle of links ends in a FileError instead of looping
    // forever.
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code error;
        if (!fs::is_symlink(path, error)) return path;
        const fs::path next = fs::read_symlink(path, error);
        if (error) return path;
        // A relative link target is taken from the link's own directory, not the working
        // directory.
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    errno = ELOOP;
    throw FileError(Describe(path, "follow"));
}

// A name beside `file` that no other file has, created empty with the given mode.
int CreateUnique(const fs::path& file, fs::path& name, mode_t mode) {
    // The temporary lies in the target's directory, so the rename in Commit never crosses file
    // systems.
    std::string pattern = file.string() + ".avrsim-XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) return fd;
    name = pattern;
    // On failure the half-made file is removed and errno is put back for the caller's Describe.
    if (::fchmod(fd, mode) != 0) {
        const int saved = errno;
        ::close(fd);
        ::unlink(name.c_str());
        name.clear();
        errno = saved;
        return -1;
    }
    return fd;
}

mode_t NewFileMode() {
    // umask can only be read by setting it, so the old mask is restored at once; with umask 022
    // the result is 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

StagedFile::~StagedFile() {
    if (!m_temporary.empty()) ::unlink(m_temporary.c_str());
    if (!m_backup.empty()) ::unlink(m_backup.c_str());
}

void StagedFile::Stage(const fs::path& target, std::string_view content) {
    m_target = target;
    m_file = FollowLinks(target);
    struct stat existing;
    m_existed = ::stat(m_file.c_str(), &existing) == 0;
    if (m_existed && S_ISDIR(existing.st_mode)) {
        throw FileError("cannot create '" + target.string() + "': it is a directory");
    }
    // An existing file keeps only its permission bits; a new one gets 0666 less the umask.
    const mode_t mode = m_existed ? existing.st_mode & 07777 : NewFileMode();
    const int fd = CreateUnique(m_file, m_temporary, mode);
    // Any FileError after this point leaves m_temporary set, so the destructor removes the partial
    // file.
    if (fd < 0) throw FileError(Describe(target, "create"));
    std::size_t written = 0;
    while (written < content.size()) {
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const std::string message = Describe(target, "write");
            ::close(fd);
            throw FileError(message);
        }
        written += static_cast<std::size_t>(n);
    }
    // close can report a write error that was deferred, so its failure counts as a failed write.
    if (::close(fd) != 0) throw FileError(Describe(target, "write"));
}

void StagedFile::Commit(bool undoable) {
    // A hard link keeps the previous file for Undo; a file system without hard links
    // cannot undo a replacement, which only matters when a later file of a set fails.
    if (undoable && m_existed) {
        fs::path backup;
        // A unique name is reserved and freed at once because link() will not create a name that
        // exists. If link fails, m_backup stays empty and Undo cannot restore the previous file.
        const int fd = CreateUnique(m_file, backup, 0600);
        if (fd >= 0) {
            ::close(fd);
            ::unlink(backup.c_str());
            if (::link(m_file.c_str(), backup.c_str()) == 0) m_backup = backup;
        }
    }
    if (std::rename(m_temporary.c_str(), m_file.c_str()) != 0) {
        const std::string message = Describe(m_target, "replace");
        // The backup link is dropped; the staged file stays and the destructor removes it.
        if (!m_backup.empty()) ::unlink(m_backup.c_str());
        m_backup.clear();
        throw FileError(message);
    }
    m_temporary.clear();
    m_replaced = true;
}

void StagedFile::Undo() {
    // A second Undo after the same Commit finds m_replaced false and does nothing; an existing
    // file without a backup keeps its new content.
    if (!m_replaced) return;
    m_replaced = false;
    if (!m_backup.empty()) {
        if (std::rename(m_backup.c_str(), m_file.c_str()) == 0) m_backup.clear();
    } else if (!m_existed) {
        ::unlink(m_file.c_str());
    }
}

void UndoAll(std::list<StagedFile>& files) {
    // Backwards, so a file named twice gets its first content back.
    for (auto file = files.rbegin(); file != files.rend(); ++file) file->Undo();
}

void CommitAll(std::list<StagedFile>& files) {
    auto next = files.begin();
    try {
        // On failure next points at the file whose Commit threw before setting m_replaced, so only
        // the files before it are undone.
        for (; next != files.end(); ++next) next->Commit(true);
    } catch (const FileError&) {
        // Backwards, so a file named twice gets its first content back.
        while (next != files.begin()) (--next)->Undo();
        throw;
    }
}

void ReplaceFile(const fs::path& target, std::string_view content) {
    StagedFile file;
    file.Stage(target, content);
    file.Commit();
}

std::string ReadFile(const fs::path& path, std::size_t limit) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw FileError(Describe(path, "open"));
    std::string content;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const std::string message = Describe(path, "read");
            ::close(fd);
            throw FileError(message);
        }
        if (n == 0) break;
        // Comparing against limit minus the size read cannot overflow, even when limit is npos.
        if (static_cast<std::size_t>(n) > limit - content.size()) {
            ::close(fd);
            throw FileError("'" + path.string() + "' is larger than it can be");
        }
        content.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return content;
}
