/*
 * Picks the directory whose configuration applies, from the name the bridge was started by, and
 * throws ConfigError when that cannot be told.
 */
#include "ConfigLocation.h"

#include <string>

#include "BridgeConfig.h"

namespace fs = std::filesystem;

fs::path ConfigDirectory(std::string_view argv0, const fs::path& currentDirectory) {
    if (argv0.find('/') != std::string_view::npos) {
        // Lexical only: the link itself lives in the directory qor named.
        const fs::path started(argv0);
        const fs::path directory = started.parent_path();
        if (directory.empty()) return "/";  // "/avreal32.exe"
        return directory;
    }
    std::error_code error;
    // symlink_status counts a link even when its target is missing; an empty argv0 never matches.
    if (!argv0.empty() && fs::exists(fs::symlink_status(currentDirectory / argv0, error))) {
        return currentDirectory;
    }
    throw ConfigError("cannot tell where '" + std::string(argv0) + "' was started from: it is " +
                      "not in the current directory '" + currentDirectory.string() + "'; start " +
                      "it by a path that holds a '/' to have " + std::string(kConfigFileName) +
                      " read beside it");
}
