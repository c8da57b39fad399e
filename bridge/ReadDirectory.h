#pragma once

#include <filesystem>
#include <string>

// The private directory avrdude reads into, "qor-bridge-PID-XXXXXX" under $TMPDIR (or /tmp),
// removed with everything in it. qor aborts a run with SIGKILL, which leaves no chance to
// clean up, so each run first removes the directories of this user's runs whose process is
// gone.
class ReadDirectory {
public:
    ReadDirectory();  // std::filesystem::filesystem_error when it cannot be made
    ~ReadDirectory();
    ReadDirectory(const ReadDirectory&) = delete;
    ReadDirectory& operator=(const ReadDirectory&) = delete;

    std::string File(const char* name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};
