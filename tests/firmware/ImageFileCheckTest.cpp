/*
 * Checks CheckProgramImage, which reads a program file as Intel HEX and gives no value for a sound
 * image, or one message naming the file, what is wrong and, where a line is at fault, that line
 * counted from 1. Faulty contents are written in turn under one name; a folder and every generated
 * sample close the checks.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "SamplePrograms.h"
#include "ScratchDir.h"
#include "firmware/ImageFileCheck.h"

namespace {

TEST(ProgramImageCheck, NamesTheFileWhatIsWrongAndTheLine) {
    ScratchDir scratch;
    // A well-formed 16-byte data record with CR LF, repeated so a fault lands on a later line.
    const QByteArray good = ":10010000214601360121470136007EFE09D2190140\r\n";
    const struct {
        const char* what;
        QByteArray content;
        QString problem;
    } cases[] = {
        {"a text file", "Версия 02.03 от 12.10.07\r\n",
         "повреждён: строка не является записью Intel HEX (строка 1)."},
        {"a binary file", QByteArray(100000, '\x7F'),
         "повреждён: строка не является записью Intel HEX (строка 1)."},
        {"truncated in a record", good + good + ":1001100021460136",
         "повреждён: длина записи не совпадает с указанным в ней числом байтов (запись обрезана "
         "или испорчена) (строка 3)."},
        {"truncated after a record", good + good,
         "повреждён: файл обрывается: нет записи конца файла (строка 2)."},
        {"bad checksum", good + ":10010000214601360121470136007EFE09D2190141\r\n:00000001FF\r\n",
         "повреждён: неверная контрольная сумма записи (строка 2)."},
        {"past 128 KiB", good + ":020000040002F8\r\n:01000000AA55\r\n:00000001FF\r\n",
         "повреждён: адрес 0x20000 за пределами флеш-памяти контроллера (128 КБ) (строка 3)."},
        {"unknown record type", ":00000006FA\r\n:00000001FF\r\n",
         "повреждён: неизвестный тип записи 6 (строка 1)."},
        {"empty", "", "повреждён: файл пуст."},
    };
    // In "past 128 KiB" the extended linear address record 0002 moves the next data byte to
    // 0x20000, the first address past 128 KiB, so the third line is named.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = scratch.File("прошивка.hex");
        WriteWholeFile(path, c.content);
        EXPECT_EQ(CheckProgramImage(path), "Файл программы \"" + path + "\" " + c.problem);
    }

    QDir().mkpath(scratch.File("каталог.hex"));
    // A folder cannot be read as a file; only the message's start, up to the colon, is pinned.
    const std::optional<QString> directory = CheckProgramImage(scratch.File("каталог.hex"));
    ASSERT_TRUE(directory.has_value());
    EXPECT_TRUE(directory->startsWith("Файл программы \"" + scratch.File("каталог.hex") +
                                      "\" не удалось прочитать: "))
        << directory->toStdString();
}

TEST(ProgramImageCheck, TakesEverySampleProgram) {
    ScratchDir scratch;
    for (const SampleProgram& program : MakeSamplePrograms()) {
        const QString path = scratch.File(QString::fromStdString(program.fileName));
        WriteWholeFile(path, QByteArray::fromStdString(program.hexText));
        EXPECT_EQ(CheckProgramImage(path), std::nullopt) << program.fileName;
    }
}

}  // namespace
