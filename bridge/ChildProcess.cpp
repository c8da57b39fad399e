/*
 * Runs one command as a child process, collects what it prints, and kills it after a silent
 * stretch. RunChild forks and StartChild redirects the standard streams and execs. A close-on-exec
 * status pipe then yields the exec errno, or end-of-file once exec succeeded. The parent polls
 * both output pipes until both close or the stall time passes, then reaps the child. g_child and
 * g_interrupt connect this to OnInterrupt, which DeferInterrupts installs.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>

namespace {

// Cap of 1 MiB: standard output stops growing at it, standard error is trimmed from the front
// instead.
constexpr std::size_t kKeptOutput = 1 << 20;

volatile std::sig_atomic_t g_interrupt = 0;
// Non-zero only while a child runs, so the signal handler has a process to end.
volatile pid_t g_child = 0;

void OnInterrupt(int signal) {
    g_interrupt = signal;
    const pid_t child = g_child;
    if (child > 0) ::kill(child, SIGTERM);
}

struct Pipe {
    int read = -1;
    int write = -1;
    bool Open() {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return false;
        read = fds[0];
        write = fds[1];
        return true;
    }
    void CloseRead() {
        if (read >= 0) ::close(read);
        read = -1;
    }
    void CloseWrite() {
        if (write >= 0) ::close(write);
        write = -1;
    }
    ~Pipe() {
        CloseRead();
        CloseWrite();
    }
};

// Runs in the child between fork and exec: only async-signal-safe calls.
[[noreturn]] void StartChild(char* const* argv, pid_t parent, int devNull, int out, int err,
                             int status) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The parent may have died before the death signal was armed, and then no signal would ever
    // come.
    if (::getppid() != parent) ::_exit(127);
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    // Back to the default so that a signal arriving before exec ends the child instead of running
    // this program's handler in it.
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signal, &standard, nullptr);
    // dup2 leaves the new descriptors without close-on-exec, so these three survive exec while the
    // pipe originals close.
    if (::dup2(devNull, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) {
        const int error = errno;
        (void)!::write(status, &error, sizeof error);
        ::_exit(127);
    }
    ::execvp(argv[0], argv);
    const int error = errno;
    (void)!::write(status, &error, sizeof error);
    ::_exit(127);
}

}  // namespace

ChildResult RunChild(const std::vector<std::string>& command,
                     const std::function<void(std::string_view)>& onError,
                     std::chrono::milliseconds stall) {
    ChildResult result;
    std::vector<char*> argv;
    for (const std::string& argument : command) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    Pipe out, err, status;
    const int devNull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (devNull < 0 || !out.Open() || !err.Open() || !status.Open()) {
        result.startError = std::strerror(errno);
        if (devNull >= 0) ::close(devNull);
        return result;
    }
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) StartChild(argv.data(), parent, devNull, out.write, err.write, status.write);
    const int forkError = errno;
    ::close(devNull);
    // The parent must drop its write ends, or the status read and the output pipes would never
    // reach end-of-file.
    out.CloseWrite();
    err.CloseWrite();
    status.CloseWrite();
    if (pid < 0) {
        result.startError = std::strerror(forkError);
        return result;
    }
    g_child = pid;
    // A signal that came between fork and storing g_child found no child to kill, so it is acted
    // on here.
    if (g_interrupt != 0) ::kill(pid, SIGTERM);

    int execError = 0;
    ssize_t got;
    do {
        got = ::read(status.read, &execError, sizeof execError);
    } while (got < 0 && errno == EINTR);
    // A full errno means exec failed; end-of-file means the close-on-exec write end vanished in a
    // successful exec.
    result.started = got != static_cast<ssize_t>(sizeof execError);
    if (!result.started) result.startError = std::strerror(execError);

    pollfd fds[2] = {{out.read, POLLIN, 0}, {err.read, POLLIN, 0}};
    char buffer[4096];
    using Clock = std::chrono::steady_clock;
    Clock::time_point lastOutput = Clock::now();
    while (fds[0].fd >= 0 || fds[1].fd >= 0) {
        const auto quiet =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - lastOutput);
        // Waits only for what is left of the stall time: with a 20 s stall after 15 s of quiet,
        // poll waits 5 s.
        const int ready =
            ::poll(fds, 2, static_cast<int>(std::max<std::int64_t>(0, (stall - quiet).count())));
        if (ready < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (ready == 0) {
            // Its output may still be held open by a child of its own: stop reading.
            ::kill(pid, SIGKILL);
            result.stalled = true;
            break;
        }
        // Any readiness counts as activity, including hang-up, which then closes that stream
        // below.
        lastOutput = Clock::now();
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                fds[i].fd = -1;
                continue;
            }
            const std::string_view piece(buffer, static_cast<std::size_t>(n));
            if (i == 0) {
                if (result.out.size() < kKeptOutput) result.out.append(piece);
            } else {
                // The end of a report says why a run failed; a runaway one keeps its end.
                if (result.err.size() > kKeptOutput) result.err.erase(0, kKeptOutput / 2);
                result.err.append(piece);
                if (onError) onError(piece);
            }
        }
    }

    int wstatus = 0;
    while (::waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
    }
    g_child = 0;
    if (WIFEXITED(wstatus)) result.exitCode = WEXITSTATUS(wstatus);
    if (WIFSIGNALED(wstatus)) result.signal = WTERMSIG(wstatus);
    return result;
}

void DeferInterrupts() {
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signal, &action, nullptr);
}

int PendingInterrupt() { return g_interrupt; }
