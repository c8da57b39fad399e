#pragma once

#include <filesystem>
#include <string_view>

// The directory whose avreal.conf configures this run: the one the bridge was started from,
// not the one a symbolic link leads to, since working directories hold links to one
// installed bridge beside a configuration of their own. With a slash in `argv0` that is
// argv0's directory; a bare name was found by a lookup, which for qor is the current
// directory, so that is taken when it holds an entry of that name. ConfigError otherwise.
std::filesystem::path ConfigDirectory(std::string_view argv0,
                                      const std::filesystem::path& currentDirectory);
