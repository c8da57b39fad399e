/*
 * Creates a per-run directory with mkdtemp under TMPDIR or /tmp, named after this process's id,
 * and removes it with its contents on destruction. Before creating it, the constructor removes
 * this user's directories with the same prefix whose process no longer exists.
 */
#include "ReadDirectory.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPrefix = "qor-bridge-";

fs::path Base() {
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset.
    return base && *base ? base : "/tmp";
}

// The process a directory of ours was made by: "qor-bridge-PID-" and mkdtemp's six characters.
bool MadeBy(std::string_view name, pid_t& pid) {
    if (!name.starts_with(kPrefix)) return false;
    name.remove_prefix(kPrefix.size());
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
    const std::string_view rest(end, name.data() + name.size() - end);
    // For "qor-bridge-1234-aB3xYz" the pid is 1234 and the rest is "-aB3xYz": a dash plus
    // mkdtemp's six characters makes seven.
    return error == std::errc() && pid > 0 && rest.size() == 7 && rest[0] == '-';
}

// Only this user's own directories (not links) of processes that no longer exist.
void RemoveLeftovers(const fs::path& base) {
    std::error_code error;
    for (fs::directory_iterator entry(base, error), end; !error && entry != end;
         entry.increment(error)) {
        pid_t pid = 0;
        struct stat status {};
        if (!MadeBy(entry->path().filename().string(), pid) ||
            ::lstat(entry->path().c_str(), &status) != 0 || !S_ISDIR(status.st_mode) ||
            status.st_uid != ::geteuid())
            continue;
        // Signal 0 only probes. Success, or any error but ESRCH (such as EPERM), means the process
        // may still exist, so its directory is kept.
        if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
        std::error_code ignored;
        // Removal errors are ignored, so a leftover that cannot be removed does not stop the run.
        fs::remove_all(entry->path(), ignored);
    }
}

}  // namespace

ReadDirectory::ReadDirectory() {
    const fs::path base = Base();
    RemoveLeftovers(base);
    std::string pattern =
        (base / (std::string(kPrefix) + std::to_string(::getpid()) + "-XXXXXX")).string();
    // mkdtemp replaces the XXXXXX in the buffer in place, so pattern then holds the created path.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw fs::filesystem_error("cannot create a temporary directory", base,
                                   std::error_code(errno, std::generic_category()));
    m_path = pattern;
}

ReadDirectory::~ReadDirectory() {
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
}
