/*
 * Splits an image into the Intel HEX handed to avrdude. whole covers every byte up to the last
 * used one. written keeps only the granule-sized stretches that are not all 0xFF, merging adjacent
 * kept stretches into one block.
 */
#include "WrittenImage.h"

#include <algorithm>

#include "hexfile/IntelHexWriter.h"

std::optional<WrittenImage> SplitWrittenImage(const MemoryImage& image, std::size_t granule) {
    const auto last = std::find(image.used.rbegin(), image.used.rend(), true);
    if (last == image.used.rend()) return std::nullopt;
    // end is one past the last used byte: if index 9 is the last true entry, the reverse distance
    // gives 10.
    const std::size_t end = static_cast<std::size_t>(image.used.rend() - last);
    const auto begin = image.bytes.begin();

    std::vector<HexBlock> kept;
    for (std::size_t start = 0; start < end; start += granule) {
        const std::size_t stop = std::min(start + granule, end);
        if (std::all_of(begin + start, begin + stop, [](std::uint8_t b) { return b == 0xFF; })) {
            continue;
        }
        // Contiguous stretches merge; with granule 128, kept stretches at 0 and 128 become one
        // block of 256 bytes.
        if (!kept.empty() && kept.back().address + kept.back().bytes.size() == start) {
            kept.back().bytes.insert(kept.back().bytes.end(), begin + start, begin + stop);
        } else {
            kept.push_back({static_cast<std::uint32_t>(start), {begin + start, begin + stop}});
        }
    }
    WrittenImage split;
    split.whole = FormatIntelHex(std::vector<std::uint8_t>(begin, begin + end));
    // The image counts as untrimmed only when one block spans all bytes from 0 to end, meaning no
    // stretch was dropped.
    split.trimmed = !(kept.size() == 1 && kept.front().bytes.size() == end);
    if (!kept.empty()) split.written = FormatIntelHex(kept, HexLineEnd::Lf);
    return split;
}
