// The bytes of a program file, described as the main window describes a chosen file.
#include <QBuffer>
#include <QByteArray>
#include <cstddef>
#include <cstdint>

#include "firmware/DescriptorRecordSearch.h"
#include "firmware/FirmwareDescriptor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer file(&bytes);
    file.open(QIODevice::ReadOnly);
    const std::optional<QByteArray> line = FindDescriptorRecordLine(file);
    if (line) DescribeFirmwareRecord(QStringLiteral("fuzz.hex"), QString::fromLatin1(*line));
    return 0;
}
