// A command line as the launcher splits it before starting the programmer.
#include <QString>
#include <cstddef>
#include <cstdint>

#include "programmer/CommandLineSplit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString line =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QStringList pieces = SplitCommandLine(line);
    // Quotes are dropped and blanks separate, so no piece can be longer than the line.
    for (const QString& piece : pieces)
        if (piece.size() > line.size()) __builtin_trap();
    return 0;
}
