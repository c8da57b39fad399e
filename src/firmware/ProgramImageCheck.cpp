/*
 * Checks a program file by reading it whole with the Intel HEX reader, bounded by
 * kProgramFlashBytes; the image is thrown away and any reader exception becomes one message-list
 * line. Explain gives the words for each format problem kind. CheckProgramImage adds the quoted
 * file name in front, the line number when it is known, and a closing full stop.
 */
#include "firmware/ProgramImageCheck.h"

#include <QFile>

#include "hexfile/IntelHexReader.h"

namespace {

QString Explain(const HexProblem& problem) {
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
            // The flash size in this text is fixed at 128 KB, the same as kProgramFlashBytes. The
            // address is upper-case hex padded to five digits, so 0x20000 prints as "0x20000" and
            // 0xFF as "0x000FF".
            return QStringLiteral("адрес 0x%1 за пределами флеш-памяти контроллера (128 КБ)")
                .arg(QString::number(problem.address, 16).toUpper().rightJustified(5, '0'));
        case Kind::NoEndRecord:
            return problem.line == 0 ? QStringLiteral("файл пуст")
                                     : QStringLiteral("файл обрывается: нет записи конца файла");
    }
    return QString();
}

}  // namespace

std::optional<QString> CheckProgramImage(const QString& path) {
    const QString start = QStringLiteral("Файл программы \"%1\" ").arg(path);
    try {
        // The returned image is dropped; all that matters is whether the read throws. encodeName
        // passes the path in the local file-system encoding.
        ReadIntelHexFile(QFile::encodeName(path).toStdString(), kProgramFlashBytes);
        return std::nullopt;
    } catch (const HexFormatError& error) {
        const HexProblem& problem = error.Problem();
        QString line = start + QStringLiteral("повреждён: ") + Explain(problem);
        if (problem.line > 0) line += QStringLiteral(" (строка %1)").arg(problem.line);
        // For example: `Файл программы "a.hex" повреждён: неверная контрольная сумма записи
        // (строка 12).`
        return line + QLatin1Char('.');
    } catch (const HexFileError& error) {
        // The reader's exception text is decoded as local 8-bit text and closed with a full stop.
        return start + QStringLiteral("не удалось прочитать: ") +
               QString::fromLocal8Bit(error.what()) + QLatin1Char('.');
    }
}
