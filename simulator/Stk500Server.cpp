#include "Stk500Server.h"

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "DeviceSession.h"
#include "PortLink.h"
#include "PseudoTerminal.h"
#include "Stk500Protocol.h"
#include "Stk500v2Protocol.h"

namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;

// A session whose line has been quiet this long has ended; avrdude never pauses that long.
constexpr int kIdleMs = 1000;
// How long a reply may wait for the port to take it before it is dropped (nobody reads).
constexpr int kWriteWaitMs = 1000;

// SIGTERM and SIGINT as a readable descriptor for as long as the object lives.
class StopSignals {
public:
    StopSignals() {
        sigset_t stop;
        sigemptyset(&stop);
        sigaddset(&stop, SIGTERM);
        sigaddset(&stop, SIGINT);
        ::sigprocmask(SIG_BLOCK, &stop, &m_previous);
        m_fd = ::signalfd(-1, &stop, SFD_CLOEXEC);
        if (m_fd < 0) {
            const int error = errno;
            ::sigprocmask(SIG_SETMASK, &m_previous, nullptr);
            throw std::system_error(error, std::generic_category(), "cannot watch for signals");
        }
    }
    ~StopSignals() {
        ::close(m_fd);
        ::sigprocmask(SIG_SETMASK, &m_previous, nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    int Fd() const { return m_fd; }
    // Takes the pending signal, so that it is not delivered once unblocked.
    void Take() const {
        signalfd_siginfo info;
        while (::read(m_fd, &info, sizeof info) < 0 && errno == EINTR) {
        }
    }

private:
    int m_fd = -1;
    sigset_t m_previous;
};

// All of `bytes` to the non-blocking master in as few writes as it takes.
void WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
        } else if (written < 0 && errno == EAGAIN) {
            pollfd ready{fd, POLLOUT, 0};
            if (::poll(&ready, 1, kWriteWaitMs) <= 0) return;
        } else if (written < 0 && errno != EINTR) {
            return;
        }
    }
}

}  // namespace

int ServeStk500(const std::filesystem::path& link, const std::filesystem::path& deviceDirectory,
                Stk500Firmware firmware, const WriteTiming& timing, std::ostream& out,
                std::ostream& err) {
    try {
        StopSignals signals;
        PseudoTerminal terminal;
        PortLink portLink(link, terminal.SlaveName());
        DeviceSession session(deviceDirectory);
        std::unique_ptr<SerialProtocol> served;
        if (firmware == Stk500Firmware::V1) {
            served = std::make_unique<Stk500Protocol>(session, err, timing);
        } else {
            served = std::make_unique<Stk500v2Protocol>(session, err, timing);
        }
        SerialProtocol& protocol = *served;
        out << "serving STK500 on " << link.string() << " (" << terminal.SlaveName() << ")"
            << std::endl;

        bool saved = true;
        std::string buffer(64 * 1024, '\0');
        for (;;) {
            pollfd fds[2] = {{terminal.Master(), POLLIN, 0}, {signals.Fd(), POLLIN, 0}};
            const int ready = ::poll(fds, 2, protocol.Busy() ? kIdleMs : -1);
            if (ready < 0) {
                if (errno == EINTR) continue;
                throw std::system_error(errno, std::generic_category(), "cannot wait for the port");
            }
            if (fds[1].revents & POLLIN) {
                signals.Take();
                break;
            }
            if (ready == 0) {
                saved = protocol.Idle() && saved;
                continue;
            }
            const ssize_t count = ::read(terminal.Master(), buffer.data(), buffer.size());
            if (count > 0) {
                // The bytes took their time on the line before the programmer had them, and
                // the reply takes its time going back.
                WriteTiming::Spend(timing.lineByte, static_cast<std::size_t>(count));
                const std::string reply =
                    protocol.Receive({buffer.data(), static_cast<std::size_t>(count)});
                WriteTiming::Spend(timing.lineByte, reply.size());
                WriteAll(terminal.Master(), reply);
            } else if (count == 0 || (errno != EAGAIN && errno != EINTR)) {
                throw std::system_error(count == 0 ? EIO : errno, std::generic_category(),
                                        "cannot read the port");
            }
        }
        saved = protocol.Idle() && saved;
        return saved ? kDone : kFailed;
    } catch (const std::exception& error) {
        err << "avrsim: " << error.what() << "\n";
        return kFailed;
    }
}
