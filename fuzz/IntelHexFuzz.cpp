// The bytes of a program or settings file, read whole and piece by piece as the application, the
// stand-in programmer and the bridge read them; an image that reads is written and read again.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hexfile/IntelHexReader.h"
#include "hexfile/IntelHexWriter.h"

namespace {

// The flash, the largest memory any of them reads.
constexpr std::size_t kMemorySize = 128 * 1024;

struct Outcome {
    std::optional<HexImage> image;
    std::optional<HexProblem> problem;
};

template <typename Read>
Outcome Attempt(Read read) {
    try {
        return {read(), std::nullopt};
    } catch (const HexFormatError& e) {
        return {std::nullopt, e.Problem()};
    }
}

bool SameProblem(const HexProblem& a, const HexProblem& b) {
    return a.kind == b.kind && a.line == b.line && a.address == b.address &&
           a.recordType == b.recordType;
}

// Pieces of 1 to 13 bytes in turn, so that piece ends fall at every place of a line.
HexImage ReadInPieces(std::string_view text) {
    IntelHexReader reader(kMemorySize);
    for (std::size_t size = 1; !text.empty(); size = size % 13 + 1) {
        const std::string_view piece = text.substr(0, size);
        text.remove_prefix(piece.size());
        if (!reader.Feed(piece)) break;
    }
    return reader.Finish();
}

// The runs of named bytes, as blocks for the writer.
std::vector<HexBlock> UsedBlocks(const MemoryImage& image) {
    std::vector<HexBlock> blocks;
    for (std::size_t address = 0; address < image.used.size(); ++address) {
        if (!image.used[address]) continue;
        if (blocks.empty() || blocks.back().address + blocks.back().bytes.size() != address)
            blocks.push_back({static_cast<std::uint32_t>(address), {}});
        blocks.back().bytes.push_back(image.bytes[address]);
    }
    return blocks;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Outcome whole = Attempt([&] { return ParseIntelHex(text, kMemorySize); });
    const Outcome pieces = Attempt([&] { return ReadInPieces(text); });

    // Where the pieces end must not change what is read, nor what is wrong.
    if (whole.image.has_value() != pieces.image.has_value()) __builtin_trap();
    if (whole.problem && !SameProblem(*whole.problem, *pieces.problem)) __builtin_trap();
    if (!whole.image) {
        whole.problem->Describe();
        return 0;
    }
    const HexImage& image = *whole.image;
    if (image.image.bytes != pieces.image->image.bytes ||
        image.image.used != pieces.image->image.used ||
        image.overlaps.bytes != pieces.image->overlaps.bytes)
        __builtin_trap();

    // What was read, written again, reads as the same image and names no byte twice.
    const HexLineEnd lineEnd = size % 2 ? HexLineEnd::CrLf : HexLineEnd::Lf;
    const std::string written = FormatIntelHex(UsedBlocks(image.image), lineEnd);
    const Outcome again = Attempt([&] { return ParseIntelHex(written, kMemorySize); });
    if (!again.image || again.image->image.bytes != image.image.bytes ||
        again.image->image.used != image.image.used || again.image->overlaps.bytes != 0)
        __builtin_trap();
    return 0;
}
