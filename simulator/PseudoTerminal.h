#pragma once

#include <string>

// A pseudo-terminal whose slave side a serial-line program opens as its port. The slave is
// kept open here as well and in raw mode, so the line discipline passes bytes through
// unchanged and the master side never sees a hang-up when the program closes the port.
class PseudoTerminal {
public:
    PseudoTerminal();  // std::system_error
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    int Master() const { return m_master; }  // non-blocking
    const std::string& SlaveName() const { return m_slaveName; }

private:
    int m_master = -1;
    int m_slave = -1;
    std::string m_slaveName;
};
