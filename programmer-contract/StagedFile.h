#pragma once

#include <filesystem>
#include <list>
#include <stdexcept>
#include <string>
#include <string_view>

class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file replaced in two steps: Stage writes the new content beside the target, Commit
// renames it into place. Until the rename the old file stays whole, whatever happens to
// the process; a staged file that is never committed is removed. A target that is a
// symbolic link stays one: the file it leads to is replaced. The new file keeps the mode of
// the one it replaces.
class StagedFile {
public:
    StagedFile() = default;
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;
    ~StagedFile();

    void Stage(const std::filesystem::path& target, std::string_view content);  // FileError
    // `undoable` keeps the previous file (as a hard link) until this object ends.
    void Commit(bool undoable = false);  // FileError
    // After an undoable Commit: the previous file back in place (or no file, when there was
    // none).
    void Undo();

private:
    std::filesystem::path m_target;     // as the caller named it, for messages
    std::filesystem::path m_file;       // the file the rename replaces
    std::filesystem::path m_temporary;  // the staged content
    std::filesystem::path m_backup;     // after Commit: the previous file
    bool m_replaced = false;
    bool m_existed = false;
};

// Commits the files in order; when one cannot be committed, those already committed are
// undone and the FileError is passed on, so the set is replaced whole or not at all.
void CommitAll(std::list<StagedFile>& files);
// Undoes every committed file of the set.
void UndoAll(std::list<StagedFile>& files);

// Stage and commit in one go.
void ReplaceFile(const std::filesystem::path& target, std::string_view content);

// The whole content of a file; FileError when it cannot be read or holds more than
// `limit` bytes.
std::string ReadFile(const std::filesystem::path& path, std::size_t limit = std::string::npos);
