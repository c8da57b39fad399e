/*
 * Builds the terminal step by step: open the master, grant and unlock it, name and open the slave,
 * make the slave raw, then make the master non-blocking. Any failed step throws std::system_error
 * with errno, after closing whatever was already opened.
 */
#include "PseudoTerminal.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace {

[[noreturn]] void Fail(const char* what) {
    // Reads errno at once, so it must follow the failing call directly.
    throw std::system_error(errno, std::generic_category(), what);
}

}  // namespace

PseudoTerminal::PseudoTerminal() {
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0) Fail("cannot open a pseudo-terminal");
    try {
        if (::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
            Fail("cannot unlock the pseudo-terminal");
        }
        const char* name = ::ptsname(m_master);
        if (name == nullptr) Fail("cannot name the pseudo-terminal");
        m_slaveName = name;
        m_slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (m_slave < 0) Fail("cannot open the pseudo-terminal's slave");
        termios settings{};
        if (::tcgetattr(m_slave, &settings) != 0) Fail("cannot read the terminal settings");
        ::cfmakeraw(&settings);
        if (::tcsetattr(m_slave, TCSANOW, &settings) != 0) {
            Fail("cannot set the terminal settings");
        }
        const int flags = ::fcntl(m_master, F_GETFL);
        if (flags < 0 || ::fcntl(m_master, F_SETFL, flags | O_NONBLOCK) != 0) {
            Fail("cannot make the pseudo-terminal non-blocking");
        }
    } catch (...) {
        // m_slave stays -1 until the slave opens, which tells whether it needs closing; the master
        // is open by this point.
        if (m_slave >= 0) ::close(m_slave);
        ::close(m_master);
        throw;
    }
}

PseudoTerminal::~PseudoTerminal() {
    ::close(m_slave);
    ::close(m_master);
}
