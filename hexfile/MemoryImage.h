#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// The bytes an image file names, over the whole address range of one memory.
// Addresses the file does not mention are not part of the image.
struct MemoryImage {
    explicit MemoryImage(std::size_t size) : bytes(size, 0xFF), used(size, false) {}

    void Set(std::size_t address, std::uint8_t value) {
        bytes[address] = value;
        used[address] = true;
    }
    std::size_t UsedCount() const;

    std::vector<std::uint8_t> bytes;
    std::vector<bool> used;
};

struct Mismatch {
    std::size_t address;
    std::uint8_t expected;
    std::uint8_t found;
};

// The first address the image names whose byte differs in `memory`.
std::optional<Mismatch> FirstMismatch(const MemoryImage& image,
                                      const std::vector<std::uint8_t>& memory);
