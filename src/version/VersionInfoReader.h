#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// The section of the program file that holds its version block (VersionBlock.h); a macro, as
// the section attribute that places the block takes only a literal.
#define QOR_VERSION_SECTION ".qor_version"

// Reads the version block of a program file on disk (not of the running program). The file is
// untrusted: a missing, foreign, truncated or damaged file gives no version, never a crash,
// and no more than a few megabytes of it are read, however large it is.
class VersionInfoReader {
public:
    explicit VersionInfoReader(const QString& fileName);

    // "\StringFileInfo\040904B0\ProductVersion" of the block, or nothing.
    std::optional<QString> GetProductVersion() const;

private:
    std::vector<std::uint8_t> m_block;  // empty when the file carries none
};
