#pragma once

#include <QString>
#include <cstddef>
#include <optional>

// The flash of the controller the update programs.
constexpr std::size_t kProgramFlashBytes = 128 * 1024;

// Reads the program file at `path` whole, as the flash run will: Intel HEX, every checksum,
// every address inside the flash, the end record. Nothing when it is sound; otherwise the
// message-list line that names the file, what is wrong and on which line.
std::optional<QString> CheckProgramImage(const QString& path);
