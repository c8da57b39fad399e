/*
 * Checks program and settings files by reading them whole with the Intel HEX reader, bounded by
 * the controller's flash or settings-memory size from the part table. Any reader exception becomes
 * one message line. ReadImage is the shared path: it calls the reader, explains format errors in
 * words through Explain and adds the line number when it is known, passes file errors on with the
 * reader's own text, and returns either the image or the line. CheckProgramImage only needs to
 * know whether the read succeeded. CheckSavedSettings also looks through the image to tell whether
 * the saved memory held nothing but 0xFF.
 */
#include "firmware/ImageFileCheck.h"

#include <QFile>

#include "hexfile/IntelHexReader.h"
#include "programmer-contract/PartData.h"

namespace {

// "name (N КБ)": the memory and its size, as the part table gives it.
QString MemoryName(const char* name, std::size_t size) {
    // Integer division truncates the size, so 4096 gives "4 КБ".
    return QStringLiteral("%1 (%2 КБ)").arg(QString::fromUtf8(name)).arg(size / 1024);
}

QString Explain(const HexProblem& problem, const QString& memoryName) {
    using Kind = HexProblem::Kind;
    switch (problem.kind) {
        case Kind::NotARecord:
            return QStringLiteral("строка не является записью Intel HEX");
        case Kind::NotHex:
            return QStringLiteral(
                "в записи есть символы, не являющиеся шестнадцатеричными цифрами");
        case Kind::WrongLength:
            return QStringLiteral(
                "длина записи не совпадает с указанным в ней числом байтов "
                "(запись обрезана или испорчена)");
        case Kind::LineTooLong:
            return QStringLiteral("строка длиннее любой записи Intel HEX");
        case Kind::WrongChecksum:
            return QStringLiteral("неверная контрольная сумма записи");
        case Kind::BadAddressRecord:
            return QStringLiteral("неверная запись адреса");
        case Kind::BadStartRecord:
            return QStringLiteral("неверная запись стартового адреса");
        case Kind::UnknownType:
            return QStringLiteral("неизвестный тип записи %1").arg(problem.recordType);
        case Kind::BeyondMemory:
            // The address is printed as upper-case hex, padded on the left to at least five
            // digits, so 0x1F00 shows as "0x01F00"; longer addresses are printed in full.
            return QStringLiteral("адрес 0x%1 за пределами %2")
                .arg(QString::number(problem.address, 16).toUpper().rightJustified(5, '0'),
                     memoryName);
        case Kind::NoEndRecord:
            return problem.line == 0 ? QStringLiteral("файл пуст")
                                     : QStringLiteral("файл обрывается: нет записи конца файла");
    }
    // Reached only for a kind outside the listed enumerators; the message then has nothing after
    // "повреждён: ".
    return QString();
}

// Reads an image file whole; the image, or the line that names the file and what is wrong.
struct ImageRead {
    std::optional<MemoryImage> image;
    QString problem;
};

ImageRead ReadImage(const QString& what, const QString& path, std::size_t size,
                    const QString& memoryName) {
    // Every message starts with the role word and the quoted path, for example `Файл программы
    // "a.hex" `.
    const QString start = QStringLiteral("%1 \"%2\" ").arg(what, path);
    try {
        // encodeName turns the path into the local file-system encoding for the reader. The size
        // bounds the addresses the reader accepts, and only the image part of its result is kept.
        return {ReadIntelHexFile(QFile::encodeName(path).toStdString(), size).image, {}};
    } catch (const HexFormatError& error) {
        const HexProblem& problem = error.Problem();
        QString line = start + QStringLiteral("повреждён: ") + Explain(problem, memoryName);
        // The line number is appended only when the reader gave one; every message ends with a
        // full stop.
        if (problem.line > 0) line += QStringLiteral(" (строка %1)").arg(problem.line);
        return {std::nullopt, line + QLatin1Char('.')};
    } catch (const HexFileError& error) {
        return {std::nullopt, start + QStringLiteral("не удалось прочитать: ") +
                                  QString::fromLocal8Bit(error.what()) + QLatin1Char('.')};
    }
}

}  // namespace

std::optional<QString> CheckProgramImage(const QString& path) {
    ImageRead read = ReadImage(QStringLiteral("Файл программы"), path, kMega128.flashSize,
                               MemoryName("флеш-памяти контроллера", kMega128.flashSize));
    if (read.image) return std::nullopt;
    return read.problem;
}

SavedSettings CheckSavedSettings(const QString& path) {
    ImageRead read = ReadImage(QStringLiteral("Файл настроек"), path, kMega128.eepromSize,
                               MemoryName("памяти настроек контроллера", kMega128.eepromSize));
    // A failed read gives blank false together with the message, so the caller gets both the
    // reason and a not-blank result.
    if (!read.image) return {false, read.problem};
    const MemoryImage& image = *read.image;
    // Only addresses the file marks as used count. Any used byte other than 0xFF means the memory
    // held data, so blank is false with no problem. An image with no used byte is blank.
    for (std::size_t address = 0; address < image.bytes.size(); ++address)
        if (image.used[address] && image.bytes[address] != 0xFF) return {false, std::nullopt};
    return {true, std::nullopt};
}
