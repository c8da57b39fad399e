// The bytes of "fuses.txt", read as the fuse dialog reads the programmer's listing.
#include <QBuffer>
#include <QByteArray>
#include <cstddef>
#include <cstdint>

#include "fuses/FuseFieldTable.h"
#include "fuses/FuseListingReader.h"
#include "fuses/FuseOptions.h"

namespace {

void Apply(QByteArray& bytes, FuseSet fuses) {
    QBuffer listing(&bytes);
    listing.open(QIODevice::ReadOnly | QIODevice::Text);
    const std::optional<FuseListingShortLine> shortLine = ApplyFuseListing(fuses, listing);
    if (shortLine && (shortLine->lineNumber < 1 || shortLine->lineNumber > bytes.size() + 1))
        __builtin_trap();
    // Whatever the listing holds, each box ends up checked or clear.
    for (const FuseBox& box : kFuseBoxes)
        if (box.flag && fuses.*box.flag != 0 && fuses.*box.flag != 1) __builtin_trap();
    ComposeFuseOptions(fuses);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    FuseSet checked;
    for (const FuseBox& box : kFuseBoxes)
        if (box.flag) checked.*box.flag = 1;
    Apply(bytes, FuseSet{});
    Apply(bytes, checked);
    return 0;
}
