#include <gtest/gtest.h>

#include <QByteArray>
#include <QProcess>
#include <QRegularExpression>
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

// A sample may be put into a real controller by mistake, so each one is an idle program: avrdude's
// disassembler finds nothing but the reset vector's jump to a loop, the loop that jumps to
// itself, and the descriptor's sixteen bytes (data, whatever they would decode to). Every other
// byte is left out of the file, so it reads as erased flash.
TEST(SamplePrograms, HoldNoInstructionButTheResetJumpAndTheIdleLoop) {
    const QRegularExpression line(R"(^\s*([0-9a-f]+):\t[0-9a-f ]+\t(\S+)\s*(\S*))");
    ScratchDir scratch;
    for (const SampleProgram& program : MakeSamplePrograms()) {
        SCOPED_TRACE(program.fileName);
        const QString path = scratch.File(QString::fromStdString(program.fileName));
        WriteWholeFile(path, QByteArray::fromStdString(program.hexText));
        QProcess objdump;
        objdump.start("avr-objdump", {"-D", "-m", "avr5", path});
        ASSERT_TRUE(objdump.waitForFinished(30000)) << "avr-objdump (binutils-avr) did not run";
        ASSERT_EQ(objdump.exitCode(), 0) << objdump.readAllStandardError().toStdString();
        const QString listing = QString::fromUtf8(objdump.readAllStandardOutput());

        bool jump = false;
        bool loop = false;
        for (const QString& text : listing.split('\n')) {
            const QRegularExpressionMatch match = line.match(text);
            if (!match.hasMatch()) continue;
            const unsigned address = match.captured(1).toUInt(nullptr, 16);
            const QString instruction = match.captured(2) + ' ' + match.captured(3);
            if (address >= 0x100 && address < 0x110) continue;  // the descriptor
            if (address == 0 && instruction == "jmp 0x110") {
                jump = true;
            } else if (address == 0x110 && instruction == "rjmp .-2") {
                loop = true;
            } else {
                ADD_FAILURE() << "an instruction outside the idle program: " << text.toStdString();
            }
        }
        EXPECT_TRUE(jump && loop) << listing.toStdString();
    }
}

}  // namespace
