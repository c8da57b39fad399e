// The bytes of a help file's "#SYSTEM" object, read as the help viewer reads its default topic.
#include <QByteArray>
#include <cstddef>
#include <cstdint>

#include "ChmSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray system =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // A topic is a piece of the object, never longer than it.
    if (const auto topic = ChmDefaultTopic(system); topic && topic->size() > system.size())
        __builtin_trap();
    return 0;
}
