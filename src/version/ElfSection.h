#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

// Reads up to `size` bytes at `offset`: fewer where the source ends, none past its end.
using ReadBytesAt =
    std::function<std::vector<std::uint8_t>(std::uint64_t offset, std::size_t size)>;

// A reader over bytes held in memory.
ReadBytesAt ReadFromMemory(std::span<const std::uint8_t> image);

// The first `maxSize` bytes (or fewer, if it is smaller) of the named section of a
// little-endian ELF file, 32- or 64-bit. The file is untrusted: nothing when it is no such
// file, has no such section, or ends before the section does; no read is larger than a few
// megabytes, however large the file claims its tables are.
std::optional<std::vector<std::uint8_t>> ReadElfSection(const ReadBytesAt& read,
                                                        std::string_view name, std::size_t maxSize);
