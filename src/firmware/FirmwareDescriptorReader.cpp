/*
 * Opens a program file, finds its descriptor record line and turns it into display lines, or into
 * a failure kind with a message to show. ReadFirmwareDescriptor reports each failure separately.
 * ReadProgramIdentity does the same search but answers every failure with an empty identity.
 */
#include "firmware/FirmwareDescriptorReader.h"

#include <QFile>
#include <QFileInfo>

#include "firmware/DescriptorRecordSearch.h"
#include "firmware/FirmwareDescriptor.h"

namespace {

FirmwareDescriptorResult Failure(FirmwareDescriptorFailure failure, const QString& message) {
    return {failure, {}, message};
}

FirmwareDescriptorResult CannotOpen(const QString& path, const QString& reason) {
    return Failure(
        FirmwareDescriptorFailure::CannotOpen,
        QStringLiteral("Не удалось открыть файл программы \"%1\": %2.").arg(path, reason));
}

}  // namespace

FirmwareDescriptorResult ReadFirmwareDescriptor(const QString& path) {
    // Only a regular file: a directory or a device would be read as an endless line.
    const QFileInfo info(path);
    // The checks run in this order, so the message names the first reason found: missing, a
    // folder, then any other non-regular file.
    if (!info.exists()) return CannotOpen(path, QStringLiteral("файл не найден"));
    if (info.isDir()) return CannotOpen(path, QStringLiteral("это папка, а не файл"));
    if (!info.isFile()) return CannotOpen(path, QStringLiteral("это не обычный файл"));

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return CannotOpen(path, QStringLiteral("нет доступа на чтение"));
    // The search gives nothing only on a read error; a file without the record still gives its
    // last line, which is judged below like a record.
    const std::optional<QByteArray> record = FindDescriptorRecordLine(file);
    if (!record) return CannotOpen(path, QStringLiteral("ошибка чтения"));

    // One byte is one character, so the columns count as in the file.
    std::optional<QStringList> lines = DescribeFirmwareRecord(path, QString::fromLatin1(*record));
    // The message states the minimum length of 28 characters.
    if (!lines)
        return Failure(FirmwareDescriptorFailure::RecordTooShort,
                       QStringLiteral("В файле программы \"%1\" нет описания программы: строка "
                                      "записи короче %2 символов.")
                           .arg(path)
                           .arg(kDescriptorMinLength));
    // On success the message is empty.
    return {FirmwareDescriptorFailure::None, *std::move(lines), {}};
}

ProgramIdentity ReadProgramIdentity(const QString& path) {
    // Every failure, a short record included, gives the same empty identity as a record with no
    // real description.
    if (!QFileInfo(path).isFile()) return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const std::optional<QByteArray> record = FindDescriptorRecordLine(file);
    if (!record) return {};
    return IdentifyFirmwareRecord(QString::fromLatin1(*record)).value_or(ProgramIdentity{});
}
