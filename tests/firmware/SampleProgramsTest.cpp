#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <map>
#include <set>

#include "SamplePrograms.h"
#include "ScratchDir.h"
#include "firmware/FirmwareDescriptorReader.h"

namespace {

constexpr unsigned kFlashBytes = 128 * 1024;

// Checks every record of an image as a programmer would take it and counts its data bytes.
void CheckIntelHex(const QByteArray& text, unsigned& dataBytes) {
    unsigned upper = 0;
    bool ended = false;
    std::set<unsigned> addresses;
    const QList<QByteArray> lines = text.split('\n');
    EXPECT_TRUE(lines.last().isEmpty()) << "the last record has no line end";
    for (qsizetype n = 0; n + 1 < lines.size(); ++n) {
        const QByteArray line = lines[n].endsWith('\r') ? lines[n].chopped(1) : lines[n];
        SCOPED_TRACE(line.toStdString());
        EXPECT_FALSE(ended) << "a record after the end-of-file record";
        ASSERT_TRUE(line.startsWith(':') && line.size() % 2 == 1 && line.size() >= 11);
        const QByteArray bytes = QByteArray::fromHex(line.mid(1));
        ASSERT_EQ(bytes.toHex().toUpper(), line.mid(1)) << "not upper-case hexadecimal";
        const unsigned count = std::uint8_t(bytes[0]);
        ASSERT_EQ(bytes.size(), qsizetype(count + 5));
        std::uint8_t sum = 0;
        for (char byte : bytes) sum = std::uint8_t(sum + std::uint8_t(byte));
        EXPECT_EQ(sum, 0) << "checksum";
        const unsigned address = std::uint8_t(bytes[1]) << 8 | std::uint8_t(bytes[2]);
        switch (bytes[3]) {
            case 0x00: {
                EXPECT_EQ(count, 16u);
                const unsigned at = upper + address;
                EXPECT_LE(at + count, kFlashBytes);
                EXPECT_TRUE(addresses.insert(at).second) << "written twice";
                dataBytes += count;
                break;
            }
            case 0x04:
                ASSERT_EQ(count, 2u);
                upper = (std::uint8_t(bytes[4]) << 8 | std::uint8_t(bytes[5])) << 16;
                break;
            case 0x01:
                EXPECT_EQ(count, 0u);
                ended = true;
                break;
            default:
                ADD_FAILURE() << "record type " << int(bytes[3]);
        }
    }
    EXPECT_TRUE(ended) << "no end-of-file record";
}

// The generated programs are sound Intel HEX that fits the controller, and each carries the
// description it is named for.
TEST(SamplePrograms, AreValidImagesWithTheirDescriptions) {
    const std::map<std::string, QStringList> described = {
        {"kotel-vodogrejnyj-v02.03.hex",
         {"Версия 02.03 от 12.10.07", "Объект: водогрейный котел", "Количество горелок: 2",
          "Тип розжига: автоматический"}},
        {"kotel-parovoj-v01.05.hex",
         {"Версия 01.05 от 15.03.06", "Объект: паровой котел", "Количество горелок: 2",
          "Тип розжига: ручной/полуавтоматический", "Два исполнительных механизма по газу.",
          "Тип уровнемерной колонки: электродная"}},
        {"pech-v01.02.hex",
         {"Версия 01.02 от 17.05.05", "Объект: печь", "Количество горелок: 1",
          "Тип розжига: ручной/полуавтоматический/автоматический"}},
        {"bez-opisaniya.hex", {}},
    };
    ScratchDir scratch;
    std::set<std::string> made;
    for (const SampleProgram& program : MakeSamplePrograms()) {
        SCOPED_TRACE(program.fileName);
        made.insert(program.fileName);
        const QByteArray text = QByteArray::fromStdString(program.hexText);
        unsigned dataBytes = 0;
        CheckIntelHex(text, dataBytes);
        EXPECT_GE(dataBytes, 4u * 1024);

        const QString path = scratch.File(QString::fromStdString(program.fileName));
        WriteWholeFile(path, text);
        const FirmwareDescriptorResult result = ReadFirmwareDescriptor(path);
        const QStringList& expected = described.at(program.fileName);
        if (expected.isEmpty()) {
            EXPECT_EQ(result.failure, FirmwareDescriptorFailure::RecordTooShort);
        } else {
            EXPECT_EQ(result.lines.mid(2), expected);
        }
    }
    EXPECT_EQ(made.size(), described.size());
}

}  // namespace
