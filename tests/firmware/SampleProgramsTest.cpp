#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <map>
#include <set>

#include "SamplePrograms.h"
#include "ScratchDir.h"
#include "firmware/FirmwareDescriptorReader.h"
#include "hexfile/IntelHexReader.h"

namespace {

constexpr unsigned kFlashBytes = 128 * 1024;

// The generated programs are sound Intel HEX (CR LF line ends, no byte given twice) that fits the
// controller, and each carries the description it is named for.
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
        const HexImage image = ParseIntelHex(program.hexText, kFlashBytes);
        EXPECT_EQ(image.overlaps.bytes, 0u);
        EXPECT_GE(image.image.UsedCount(), 4u * 1024);
        EXPECT_EQ(program.hexText.substr(program.hexText.size() - 13), ":00000001FF\r\n");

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
