/*
 * Builds the fields of an operation's final JSON record from OperationFacts and adds what it
 * computes from the named files: the SHA-256 of the program and settings files, and the version,
 * date and plant taken from the program's description lines. The fields come out in a fixed order,
 * which Object keeps when it prints. A missing or unreadable file gives empty strings, not an
 * error.
 */
#include "cli/OperationRow.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>

#include "firmware/FirmwareDescriptorReader.h"

namespace {

QString Sha256Of(const QString& path) {
    // An empty path, a file that does not open and a failed read all give "", so the field is
    // present but blank; the digest is lowercase hex.
    if (path.isEmpty()) return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file)) return {};
    return QString::fromLatin1(hash.result().toHex());
}

QString UtcText(const QDateTime& time) { return time.toString(Qt::ISODate); }

struct Descriptor {
    QString version;
    QString date;
    QString plant;
};

// Taken from the description's own lines, so the fields say what the window says.
Descriptor DescriptorOf(const QString& programFile) {
    Descriptor descriptor;
    if (programFile.isEmpty()) return descriptor;
    const FirmwareDescriptorResult read = ReadFirmwareDescriptor(programFile);
    // Matches the version line that DescribeFirmwareRecord writes. "Версия: нет данных!" does not
    // match, because a colon follows the word. A reader failure gives no lines, so all three
    // fields stay empty.
    static const QRegularExpression version(QStringLiteral("^Версия (\\S+) от (\\S+)$"));
    for (const QString& line : read.lines) {
        if (const auto match = version.match(line); match.hasMatch()) {
            descriptor.version = match.captured(1);
            descriptor.date = match.captured(2);
        } else if (line.startsWith(QStringLiteral("Объект: "))) {
            // Skips the 8-character prefix "Объект: ".
            descriptor.plant = line.mid(8);
        }
    }
    return descriptor;
}

}  // namespace

JsonFields OperationRowFields(const OperationFacts& facts) {
    const Descriptor descriptor = DescriptorOf(facts.programFile);
    // "result" is "ok" or "failed", and all messages are joined with " | " into one string.
    return {
        {QStringLiteral("started_utc"), UtcText(facts.started)},
        {QStringLiteral("ended_utc"), UtcText(facts.ended)},
        {QStringLiteral("operation"), facts.operation},
        {QStringLiteral("programmer"), facts.programmer},
        {QStringLiteral("program_file"), facts.programFile},
        {QStringLiteral("program_sha256"), Sha256Of(facts.programFile)},
        {QStringLiteral("program_version"), descriptor.version},
        {QStringLiteral("program_date"), descriptor.date},
        {QStringLiteral("plant"), descriptor.plant},
        {QStringLiteral("settings_file"), facts.settingsFile},
        {QStringLiteral("settings_sha256"), Sha256Of(facts.settingsFile)},
        {QStringLiteral("result"), facts.ok ? QStringLiteral("ok") : QStringLiteral("failed")},
        {QStringLiteral("messages"), facts.messages.join(QStringLiteral(" | "))},
    };
}
