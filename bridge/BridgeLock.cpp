#include "BridgeLock.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "programmer-contract/ExitCodes.h"
#include "programmer-contract/RunFailure.h"

namespace fs = std::filesystem;

namespace {

constexpr std::chrono::seconds kWait{5};

// /run/lock is where the system keeps device locks every user can take; /tmp where it has none.
// QOR_LOCK_DIR moves them, so test runs on one machine do not wait for each other's programmer.
fs::path LockDirectory() {
    if (const char* chosen = std::getenv("QOR_LOCK_DIR"); chosen && *chosen) return chosen;
    if (::access("/run/lock", W_OK | X_OK) == 0) return "/run/lock";
    return fs::temp_directory_path();
}

std::string Hash(const std::string& text) {
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return hex;
}

}  // namespace

fs::path BridgeLockFile(const AvrdudeTarget& target) {
    std::error_code error;
    const fs::path device = fs::canonical(target.port, error);
    const std::string key = error ? target.programmer + " " + target.port : device.string();
    // Readable for the person who looks, unique by the hash.
    std::string readable;
    for (char c : key.substr(key.size() > 40 ? key.size() - 40 : 0)) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '.' || c == '-';
        readable += plain ? c : '_';
    }
    return LockDirectory() / ("qor-bridge" + readable + "-" + Hash(key) + ".lock");
}

BridgeLock::BridgeLock(const AvrdudeTarget& target) {
    const fs::path file = BridgeLockFile(target);
    try {
        m_lock.emplace(file, kWait,
                       "programmer '" + target.programmer + "' on '" + target.port + "'");
    } catch (const RunLockBusy& busy) {
        throw RunFailure{kNoConnection, busy.what()};
    } catch (const RunLockError& error) {
        throw RunFailure{kNoConnection, error.what()};
    }
}
