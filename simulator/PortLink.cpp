/*
 * Sets up a symbolic link at m_link that leads to m_target, and refuses a path that holds anything
 * other than a link. The link is made under a temporary name and renamed into place. The
 * destructor removes it only while it still leads to m_target.
 */
#include "PortLink.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace fs = std::filesystem;

PortLink::PortLink(fs::path link, fs::path target)
    : m_link(std::move(link)), m_target(std::move(target)) {
    std::error_code error;
    // symlink_status does not follow the link, so a dangling link still counts as a link and is
    // replaced. When status fails, the error overload reports the path as not existing.
    const fs::file_status status = fs::symlink_status(m_link, error);
    if (fs::exists(status) && !fs::is_symlink(status)) {
        throw PortLinkError("'" + m_link.string() +
                            "' exists and is no symbolic link; it is left as it is");
    }
    // Made beside the path and renamed over it, so the path never goes missing.
    fs::path temporary = m_link;
    // The process id keeps runs that start at the same time from sharing the temporary name. A
    // leftover with that name is removed first.
    temporary += ".avrsim-" + std::to_string(::getpid());
    fs::remove(temporary, error);
    if (::symlink(m_target.c_str(), temporary.c_str()) != 0 ||
        ::rename(temporary.c_str(), m_link.c_str()) != 0) {
        // errno is read before unlink, which could change it.
        const std::string message = std::strerror(errno);
        ::unlink(temporary.c_str());
        throw PortLinkError("cannot make the link '" + m_link.string() + "': " + message);
    }
}

PortLink::~PortLink() {
    std::error_code error;
    // A link made to lead elsewhere is left in place. Errors are ignored here, so the destructor
    // does not throw.
    if (fs::read_symlink(m_link, error) == m_target) fs::remove(m_link, error);
}
