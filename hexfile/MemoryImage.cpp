/*
 * Counts an image's used bytes and finds the first used address whose byte differs from a memory
 * dump.
 */
#include "hexfile/MemoryImage.h"

#include <algorithm>

std::size_t MemoryImage::UsedCount() const {
    return static_cast<std::size_t>(std::count(used.begin(), used.end(), true));
}

std::optional<Mismatch> FirstMismatch(const MemoryImage& image,
                                      const std::vector<std::uint8_t>& memory) {
    // memory is indexed at every image address, so it must be at least as long as the image.
    for (std::size_t address = 0; address < image.bytes.size(); ++address) {
        if (image.used[address] && memory[address] != image.bytes[address]) {
            return Mismatch{address, image.bytes[address], memory[address]};
        }
    }
    return std::nullopt;
}
