/*
 * Checks ReadFirmwareDescriptor, which finds the descriptor record in an Intel HEX program file
 * and turns its data digits into the lines of text a user is shown. Each case writes a file made
 * of Intel HEX lines, reads it back through the reader, and compares the failure code and the
 * lines. A described file's lines always open with a blank line and the program's path. The cases
 * cover which line is taken as the record, how its digit pairs become values, both line ends, very
 * long lines, and files that cannot be opened or hold nothing long enough to read.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include "ScratchDir.h"
#include "firmware/FirmwareDescriptorReader.h"

namespace {

const QByteArray kEndOfFile = ":00000001FF";
const QByteArray kCode = ":100000000C9446000C9465000C9465000C94650047";
const QByteArray kCodeAfter = ":100110000F931F93CF93DF93CDB7DEB7C850D1404E";

// A descriptor record from the digits of its first ten data bytes.
QByteArray Record(const char* firstTenBytes) {
    // Builds a 16-byte data record at address 0x0100: the 9-character start ":10010000", the 20
    // given digits as the first ten bytes, then six FF bytes and a 00 checksum field, 43
    // characters in all.
    return ":10010000" + QByteArray(firstTenBytes) + "FFFFFFFFFFFF00";
}

QByteArray Join(const QList<QByteArray>& lines, const char* lineEnd) {
    QByteArray text;
    for (const QByteArray& line : lines) text += line + lineEnd;
    return text;
}

// Cyrillic letters and a blank in the name make the reader open a path beyond plain ASCII.
const QString kProgram = QStringLiteral("программа котла.hex");
// The lines given for Record("01051503060202020202"), shared by every case that expects that
// record to be the one read.
const QString kSteamExample[] = {
    "Версия 01.05 от 15.03.06",
    "Объект: паровой котел",
    "Количество горелок: 2",
    "Тип розжига: ручной/полуавтоматический",
    "Два исполнительных механизма по газу.",
    "Тип уровнемерной колонки: электродная",
};
// The only line given, with no failure, when the record's digits hold a value the reader does not
// accept, such as build years 00, 01, 0A and A2 or objects 04 and 1A below.
const QStringList kNoData = {"Версия: нет данных!"};

struct DescriptorCase {
    const char* name;
    QList<QByteArray> lines;
    QStringList expected;  // after " " and the program line
};

// The case's lines make the whole file. Only a line starting ":10010000" in its first column is
// taken, and of several the first. With none, the last line is read at the same offsets whatever
// its address. Cut to 28 characters (9 of start and 19 digits) the tenth byte loses a digit, so
// the actuator line drops.
const QList<DescriptorCase> kCases = {
    {"the worked example",
     {kCode, Record("01051503060202020202"), kCodeAfter, kEndOfFile},
     QStringList(std::begin(kSteamExample), std::end(kSteamExample))},
    {"hot-water boiler hides the level column, burners shown as they stand",
     {Record("020312090701020A0101")},
     {"Версия 02.03 от 12.09.07", "Объект: водогрейный котел", "Количество горелок: A",
      "Тип розжига: автоматический"}},
    {"furnace with two actuators",
     {Record("01021705050302010302")},
     {"Версия 01.02 от 17.05.05", "Объект: печь", "Количество горелок: 1",
      "Тип розжига: ручной/полуавтоматический/автоматический",
      "Два исполнительных механизма по газу."}},
    {"first digits ignored, Livra column, actuator code 1",
     {Record("010515030302F1F2F1F1")},
     {"Версия 01.05 от 15.03.03", "Объект: паровой котел", "Количество горелок: 2",
      "Тип розжига: автоматический", "Тип уровнемерной колонки: Ливра-2М"}},
    {"discrete column, unknown ignition",
     {Record("01051503090203030403")},
     {"Версия 01.05 от 15.03.09", "Объект: паровой котел", "Количество горелок: 3",
      "Тип розжига: не определен", "Тип уровнемерной колонки: дискретная"}},
    {"unknown column",
     {Record("01051503060204010001")},
     {"Версия 01.05 от 15.03.06", "Объект: паровой котел", "Количество горелок: 1",
      "Тип розжига: не определен", "Тип уровнемерной колонки: не определен"}},
    {"hexadecimal letters shown in their own case",
     {Record("1aBc1f0c0203000100AA")},
     {"Версия 1a.Bc от 1f.0c.02", "Объект: печь", "Количество горелок: 1",
      "Тип розжига: не определен"}},
    {"build year 01", {Record("01051503010202020202")}, kNoData},
    {"build year 00", {Record("01051503000202020202")}, kNoData},
    {"build year 0A", {Record("010515030A0202020202")}, kNoData},
    {"build year A2", {Record("01051503A20202020202")}, kNoData},
    {"build year 10",
     {Record("01051503100301010101")},
     {"Версия 01.05 от 15.03.10", "Объект: печь", "Количество горелок: 1",
      "Тип розжига: автоматический"}},
    {"build year 99",
     {Record("01051503990301010101")},
     {"Версия 01.05 от 15.03.99", "Объект: печь", "Количество горелок: 1",
      "Тип розжига: автоматический"}},
    {"object 04", {Record("01051503060402020202")}, kNoData},
    {"object 1A", {Record("01051503061A02020202")}, kNoData},
    {"the start further right is not the record",
     {" " + Record("01051503060302020202"), "x" + Record("01051503060302020202"),
      Record("01051503060202020202"), kEndOfFile},
     QStringList(std::begin(kSteamExample), std::end(kSteamExample))},
    {"two records: the first counts",
     {Record("01051503060202020202"), Record("020312090701020A0101"), kEndOfFile},
     QStringList(std::begin(kSteamExample), std::end(kSteamExample))},
    {"exactly 28 characters: no actuator digit",
     {Record("01051503060202020202").left(28)},
     {"Версия 01.05 от 15.03.06", "Объект: паровой котел", "Количество горелок: 2",
      "Тип розжига: ручной/полуавтоматический", "Тип уровнемерной колонки: электродная"}},
    {"no record: the last line stands in",
     {kCode, ":1000F000010515030603010101010000FFFF0000"},
     {"Версия 01.05 от 15.03.06", "Объект: печь", "Количество горелок: 1",
      "Тип розжига: автоматический"}},
};

// The same cases with both line ends, in a file with a Cyrillic name in a Cyrillic folder.
TEST(ReadFirmwareDescriptor, DescribesTheRecordLine) {
    ScratchDir scratch;
    ASSERT_TRUE(QDir(scratch.Path()).mkdir("прошивки"));
    const QString path = scratch.File("прошивки/" + kProgram);
    // Each case is written once with LF and once with CR LF into the same file, and the lines must
    // match either way.
    for (const char* lineEnd : {"\n", "\r\n"}) {
        for (const DescriptorCase& c : kCases) {
            WriteWholeFile(path, Join(c.lines, lineEnd));
            const FirmwareDescriptorResult result = ReadFirmwareDescriptor(path);
            // A described file begins with a blank line and "Программа: " with the full path; the
            // case's own lines follow.
            const QStringList expected = QStringList{" ", "Программа: " + path} + c.expected;
            EXPECT_EQ(result.failure, FirmwareDescriptorFailure::None) << c.name;
            EXPECT_EQ(result.lines, expected) << c.name << (lineEnd[0] == '\r' ? " (CR LF)" : "");
        }
    }
}

// A file without a line end at the end, and lines far longer than any read buffer: the
// record after a long line is found, and a long last line keeps its start.
TEST(ReadFirmwareDescriptor, ReadsLongLinesAndAnUnendedLastLine) {
    ScratchDir scratch;
    const QString path = scratch.File(kProgram);
    // The "x" keeps this line from being taken, and 300000 F's after the record make the line span
    // many reads before the real record on the next line.
    const QByteArray longLine = "x" + Record("01051503060302020202") + QByteArray(300000, 'F');

    // No line end follows the last record, so an unended last line must still be read.
    WriteWholeFile(path, longLine + "\r\n" + Record("01051503060202020202"));
    EXPECT_EQ(ReadFirmwareDescriptor(path).lines.mid(2),
              QStringList(std::begin(kSteamExample), std::end(kSteamExample)));

    // Here the record starts the last, unended line and 300000 F's follow it; its first digits
    // must still give a furnace with the actuator line.
    WriteWholeFile(path, kCode + "\n" + Record("01051503060302020202") + QByteArray(300000, 'F'));
    EXPECT_EQ(ReadFirmwareDescriptor(path).lines.mid(2),
              (QStringList{"Версия 01.05 от 15.03.06", "Объект: печь", "Количество горелок: 2",
                           "Тип розжига: ручной/полуавтоматический",
                           "Два исполнительных механизма по газу."}));
}

TEST(ReadFirmwareDescriptor, ReportsAFileItCannotDescribe) {
    ScratchDir scratch;
    const QString path = scratch.File(kProgram);
    struct Case {
        const char* name;
        QByteArray content;  // written to the file unless it is to be missing or a folder
        enum { File, Missing, Folder } kind;
        FirmwareDescriptorFailure failure;
    };
    // A 0x20-byte record starts ":20010000", not ":10010000", so it is not the descriptor; the
    // last line, the end-of-file record, is then too short.
    const QList<QByteArray> wideRecords = {
        ":2001000001051503060202020202FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF00",
        kEndOfFile};
    // Every failure leaves `lines` empty and names the path in `message`. A missing file and a
    // folder fail to open; an empty file, a blank last line or 27 characters are RecordTooShort.
    const QList<Case> cases = {
        {"missing", {}, Case::Missing, FirmwareDescriptorFailure::CannotOpen},
        {"a folder", {}, Case::Folder, FirmwareDescriptorFailure::CannotOpen},
        {"empty", "", Case::File, FirmwareDescriptorFailure::RecordTooShort},
        {"no record: end-of-file record last", Join({kCode, kEndOfFile}, "\r\n"), Case::File,
         FirmwareDescriptorFailure::RecordTooShort},
        {"32-byte records", Join(wideRecords, "\n"), Case::File,
         FirmwareDescriptorFailure::RecordTooShort},
        {"a blank line last", Join({kCode, ""}, "\n"), Case::File,
         FirmwareDescriptorFailure::RecordTooShort},
        {"27 characters and CR LF", Record("01051503060202020202").left(27) + "\r\n", Case::File,
         FirmwareDescriptorFailure::RecordTooShort},
    };
    for (const Case& c : cases) {
        // Removes what the previous case left, a file or a folder of the same name; each call just
        // returns false when there is nothing there.
        QFile::remove(path);
        QDir(scratch.Path()).rmdir(kProgram);
        if (c.kind == Case::File) WriteWholeFile(path, c.content);
        if (c.kind == Case::Folder) {
            ASSERT_TRUE(QDir(scratch.Path()).mkdir(kProgram));
        }

        const FirmwareDescriptorResult result = ReadFirmwareDescriptor(path);
        EXPECT_EQ(result.failure, c.failure) << c.name;
        EXPECT_TRUE(result.lines.isEmpty()) << c.name;
        EXPECT_TRUE(result.message.contains(path)) << c.name;
    }
}

TEST(ReadFirmwareDescriptor, ReportsAFileItMayNotRead) {
    // Permission bits do not stop the superuser from reading, so the open would succeed and
    // nothing could be checked.
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
    ScratchDir scratch;
    const QString path = scratch.File(kProgram);
    WriteWholeFile(path, Record("01051503060202020202"));
    // Leaves only the owner's write permission: the file exists but cannot be opened for reading.
    ASSERT_TRUE(QFile::setPermissions(path, QFile::WriteOwner));
    const FirmwareDescriptorResult result = ReadFirmwareDescriptor(path);
    EXPECT_EQ(result.failure, FirmwareDescriptorFailure::CannotOpen);
    EXPECT_TRUE(result.message.contains(path));
}

}  // namespace
