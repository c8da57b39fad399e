/*
 * Keeps runs apart with an exclusive flock on a shared file. OpenLockFile finds or makes the file;
 * the constructor takes the lock, polling every 100 ms when a wait is given and blocking
 * otherwise, then writes its process id. DescribeHolder turns a rival's file content into a name
 * for the busy message, and the destructor's close drops the lock.
 */
#include "programmer-contract/RunLock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <thread>

namespace {

constexpr std::chrono::milliseconds kPollInterval{100};

// Opens the lock file, making it when it is not there. A file another user made in a sticky
// directory cannot be opened with O_CREAT (protected_regular), so it is opened without first.
int OpenLockFile(const std::filesystem::path& file) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        // Any failure other than a missing file is returned as it is, with errno left for the
        // caller's message.
        if (fd >= 0 || errno != ENOENT) return fd;
        const int made = ::open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (made >= 0) {
            ::fchmod(made, 0666);  // the umask would keep other users out
            return made;
        }
        // EEXIST means another process made the file between the two opens, so the plain open is
        // tried again, up to three times in all.
        if (errno != EEXIST) return -1;
    }
    return -1;
}

std::string ReadAll(int fd) {
    std::string content;
    char buffer[128];
    ssize_t got;
    while (content.size() < 4096 && (got = ::pread(fd, buffer, sizeof buffer, content.size())) > 0)
        content.append(buffer, static_cast<std::size_t>(got));
    return content;
}

}  // namespace

RunLock::RunLock(const std::filesystem::path& file, std::optional<std::chrono::milliseconds> wait,
                 const std::string& what) {
    m_fd = OpenLockFile(file);
    if (m_fd < 0) {
        throw RunLockError("cannot open the lock file '" + file.string() +
                           "': " + std::strerror(errno));
    }
    const auto deadline = std::chrono::steady_clock::now() + wait.value_or(kPollInterval);
    // A wait of 0 ms sets the deadline to now, so a taken lock fails at the first try. Without a
    // wait the call blocks, and only an interrupted call loops.
    while (::flock(m_fd, wait ? LOCK_EX | LOCK_NB : LOCK_EX) != 0) {
        const int error = errno;
        if (error == EINTR) continue;
        if (error != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
            const std::string holder = DescribeHolder(ReadAll(m_fd));
            ::close(m_fd);
            if (error != EWOULDBLOCK) {
                throw RunLockError("cannot lock '" + file.string() + "': " + std::strerror(error));
            }
            throw RunLockBusy(what + " is in use by " + holder + " (lock file '" + file.string() +
                              "')");
        }
        std::this_thread::sleep_for(kPollInterval);
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Truncating first keeps a shorter id from leaving digits of an earlier, longer one; a failed
    // write only costs a later busy message its holder's name.
    if (::ftruncate(m_fd, 0) == 0) (void)!::pwrite(m_fd, pid.data(), pid.size(), 0);
}

RunLock::~RunLock() { ::close(m_fd); }

std::string DescribeHolder(const std::string& content) {
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(content.data(), content.data() + content.size(), pid);
    // Signal 0 only tests that the process exists; a failure other than ESRCH, such as EPERM for
    // another user's process, still counts as running. Content that does not begin with digits
    // gives "another process".
    if (error != std::errc() || pid <= 0 || (::kill(pid, 0) != 0 && errno == ESRCH)) {
        return "another process";
    }
    std::string name;
    std::getline(std::ifstream("/proc/" + std::to_string(pid) + "/comm"), name);
    return "process " + std::to_string(pid) + (name.empty() ? "" : " (" + name + ")");
}
