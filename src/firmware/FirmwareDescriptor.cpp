/*
 * Reads a program's description from the text of its 0x0100 record line by fixed character
 * columns. IdentifyFirmwareRecord checks the length, the build year and the object code, and gives
 * the version, date and plant. DescribeFirmwareRecord builds on it: it adds display lines for the
 * burner count and the ignition type, a note for a gas actuator digit of '2', and the level column
 * type for object code 02. Codes outside the known ones read as "не определен".
 */
#include "firmware/FirmwareDescriptor.h"

namespace {

QString ObjectText(QStringView code) {
    if (code == u"01") return QStringLiteral("водогрейный котел");
    if (code == u"02") return QStringLiteral("паровой котел");
    if (code == u"03") return QStringLiteral("печь");
    return QStringLiteral("не определен");
}

QString LevelColumnText(QChar code) {
    if (code == u'1') return QStringLiteral("Ливра-2М");
    if (code == u'2') return QStringLiteral("электродная");
    if (code == u'3') return QStringLiteral("дискретная");
    return QStringLiteral("не определен");
}

QString IgnitionText(QChar code) {
    if (code == u'1') return QStringLiteral("автоматический");
    if (code == u'2') return QStringLiteral("ручной/полуавтоматический");
    if (code == u'3') return QStringLiteral("ручной/полуавтоматический/автоматический");
    return QStringLiteral("не определен");
}

// Only these three codes make a real description; any other gives an empty identity.
bool IsKnownObject(QStringView code) { return code == u"01" || code == u"02" || code == u"03"; }

bool IsDecimalDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Build years 02 to 99 count as a real descriptor (programs have been built since 2002).
bool IsKnownYear(QStringView year) {
    // Two decimal digits, other than 00 and 01: "24" passes, while "01" and "1A" fail.
    return IsDecimalDigit(year[0]) && IsDecimalDigit(year[1]) &&
           !(year[0] == u'0' && year[1] < u'2');
}

}  // namespace

std::optional<ProgramIdentity> IdentifyFirmwareRecord(const QString& record) {
    // Under 28 characters gives nothing. A long enough record with an unknown year or object gives
    // an empty identity instead, which callers can tell apart.
    if (record.size() < kDescriptorMinLength) return std::nullopt;
    const QString objectCode = record.mid(19, 2);
    if (!IsKnownYear(QStringView(record).mid(17, 2)) || !IsKnownObject(objectCode))
        return ProgramIdentity{};
    // Example: characters "0105150324" from column 9 on become version "01.05" and date
    // "15.03.24".
    return ProgramIdentity{
        record.mid(9, 2) + u'.' + record.mid(11, 2),
        record.mid(13, 2) + u'.' + record.mid(15, 2) + u'.' + record.mid(17, 2),
        ObjectText(objectCode)};
}

std::optional<QStringList> DescribeFirmwareRecord(const QString& path, const QString& record) {
    const std::optional<ProgramIdentity> identity = IdentifyFirmwareRecord(record);
    if (!identity) return std::nullopt;

    const QString objectCode = record.mid(19, 2);
    QStringList lines{QStringLiteral(" "), QStringLiteral("Программа: ") + path};
    // An empty version means the year or object check failed, so only the heading lines and a
    // no-data line are given.
    if (identity->version.isEmpty()) {
        lines << QStringLiteral("Версия: нет данных!");
        return lines;
    }
    lines << QStringLiteral("Версия ") + identity->version + QStringLiteral(" от ") +
                 identity->date;
    lines << QStringLiteral("Объект: ") + identity->plant;
    // Columns 24 and 26 are within the 28 checked characters; column 28 exists only at 29 or more,
    // hence the size check below.
    lines << QStringLiteral("Количество горелок: ") + record[24];
    lines << QStringLiteral("Тип розжига: ") + IgnitionText(record[26]);
    if (record.size() > 28 && record[28] == u'2')
        lines << QStringLiteral("Два исполнительных механизма по газу.");
    // The level column type is shown only for object code 02.
    if (objectCode == u"02")
        lines << QStringLiteral("Тип уровнемерной колонки: ") + LevelColumnText(record[22]);
    return lines;
}
