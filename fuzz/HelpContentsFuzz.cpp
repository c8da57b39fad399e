// The bytes of a help file's contents (.hhc), read as the help viewer reads them.
#include <QByteArray>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ContentsSitemap.h"

namespace {

int Depth(const std::vector<ContentsEntry>& entries) {
    int deepest = 0;
    for (const ContentsEntry& entry : entries)
        deepest = std::max(deepest, 1 + Depth(entry.children));
    return deepest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray hhc =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // The tree view shows what comes back, so nesting stays bounded whatever the file holds.
    if (Depth(ParseContentsSitemap(hhc)) > 32) __builtin_trap();
    return 0;
}
