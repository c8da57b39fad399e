#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

// Another run holds the lock; the message names it.
class RunLockBusy : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// The lock file cannot be made or locked.
class RunLockError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One run at a time on one programmer or controller: an exclusive flock on `file`, which the
// kernel drops when the holder dies however it ends. The holder writes its process id into the
// file, so a run that finds the lock taken can say who holds it. The file may be shared by
// several users: it is made readable and writable by all, and never removed.
class RunLock {
public:
    // Waits up to `wait` for the lock (without one, as long as it takes); RunLockBusy when it
    // is still taken, naming `what` and its holder.
    RunLock(const std::filesystem::path& file, std::optional<std::chrono::milliseconds> wait,
            const std::string& what);
    ~RunLock();
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;

private:
    int m_fd = -1;
};

// "process 1234 (avreal32.exe)" for the process id held in a lock file, or "another process"
// when the file names none that still runs.
std::string DescribeHolder(const std::string& content);
