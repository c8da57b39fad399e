/*
 * Replaces files through a temporary beside the target and reads whole files, turning each failure
 * into a FileError whose text names the action, the path and errno's message. Stage must precede
 * Commit; a non-empty m_temporary marks a staged file that the destructor still unlinks.
 */
#include "StagedFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Takes errno as it is now, so callers build the message before close or anything else can change
// it.
std::string Describe(const std::filesystem::path& path, const char* action) {
    return std::string("cannot ") + action + " '" + path.string() + "': " + std::strerror(errno);
}

}  // namespace

StagedFile::~StagedFile() {
    if (!m_temporary.empty()) ::unlink(m_temporary.c_str());
}

void StagedFile::Stage(const std::filesystem::path& target, std::string_view content) {
    std::error_code ignored;
    if (std::filesystem::is_directory(target, ignored)) {
        throw FileError("cannot create '" + target.string() + "': it is a directory");
    }
    m_target = target;
    m_temporary = target;
    m_temporary += ".avrsim-new";
    const int fd = ::open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        const std::string message = Describe(target, "create");
        // Cleared so the destructor does not unlink a file that was never created.
        m_temporary.clear();
        throw FileError(message);
    }
    std::size_t written = 0;
    while (written < content.size()) {
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        // An interrupted write is retried; a failed or zero-length write throws and leaves the
        // partial temporary for the destructor.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const std::string message = Describe(target, "write");
            ::close(fd);
            throw FileError(message);
        }
        written += static_cast<std::size_t>(n);
    }
    // close may report a delayed write error, so its failure also fails the stage.
    if (::close(fd) != 0) throw FileError(Describe(target, "write"));
}

void StagedFile::Commit() {
    if (std::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        throw FileError(Describe(m_target, "replace"));
    }
    // Cleared only after the rename succeeds, so a failed Commit still leaves the temporary to the
    // destructor.
    m_temporary.clear();
}

void ReplaceFile(const std::filesystem::path& target, std::string_view content) {
    StagedFile file;
    file.Stage(target, content);
    file.Commit();
}

std::string ReadFile(const std::filesystem::path& path) {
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
        content.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return content;
}
