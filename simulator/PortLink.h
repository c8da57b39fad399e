#pragma once

#include <filesystem>
#include <stdexcept>

class PortLinkError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A symbolic link that names a serial port for the programs that open it. A link already at
// the path is replaced; anything else there is left alone and refused. The link is removed at
// the end, unless it has been made to lead elsewhere meanwhile.
class PortLink {
public:
    PortLink(std::filesystem::path link, std::filesystem::path target);  // PortLinkError
    ~PortLink();
    PortLink(const PortLink&) = delete;
    PortLink& operator=(const PortLink&) = delete;

private:
    std::filesystem::path m_link;
    std::filesystem::path m_target;
};
