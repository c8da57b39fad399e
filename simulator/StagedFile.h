#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file replaced in two steps: Stage writes the new content beside the target, Commit
// renames it into place. Until the rename the old file stays whole, whatever happens to
// the process; a staged file that is never committed is removed.
class StagedFile {
public:
    StagedFile() = default;
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;
    ~StagedFile();

    void Stage(const std::filesystem::path& target, std::string_view content);  // FileError
    void Commit();                                                              // FileError

private:
    std::filesystem::path m_target;
    std::filesystem::path m_temporary;
};

// Stage and commit in one go.
void ReplaceFile(const std::filesystem::path& target, std::string_view content);

// The whole content of a file; FileError when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);
