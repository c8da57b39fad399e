#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "fuses/FuseDifferences.h"
#include "fuses/FuseListingReader.h"
#include "fuses/FuseOptions.h"
#include "operations/DeviceSession.h"
#include "platform/CommandError.h"
#include "platform/WaitCursor.h"
#include "programmer-contract/FuseListing.h"
#include "programmer/ExitCodeLines.h"
#include "programmer/ProgrammerOutputFile.h"

// The fuse read and write. Their reports are boxes; nothing goes to a message list.

namespace {

// Where the command interpreter appends what the programmer prints while it lists the fuses.
const QString kListingFile = QStringLiteral("fuses.txt");

// The interpreter appends, so a listing left by an earlier run would be parsed before this
// run's own; false when one is there and cannot be removed.
bool RemoveOldListing() {
    QFile::remove(kListingFile);
    return !QFileInfo(kListingFile).exists() && !QFileInfo(kListingFile).isSymLink();
}

// The interpreter would fail to create the listing in a directory the user cannot write, and
// its exit code would read as the programmer's; so the file is made here first.
bool CreateEmptyListing() { return QFile(kListingFile).open(QIODevice::WriteOnly); }

QString ListedName(FuseField field) { return QString::fromStdString(ListingName(field.Info())); }

}  // namespace

std::optional<FuseSet> DeviceSession::ReadFuses(const FuseSet& current) {
    JournalEntry journal = StartJournal(JournalOperation::FuseRead);
    std::optional<FuseSet> read = ListFuses(current, journal);
    if (read) journal.Succeeded();
    return read;
}

std::optional<FuseSet> DeviceSession::ListFuses(const FuseSet& current, JournalEntry& journal) {
    ProcessOutcome outcome;
    WaitCursor cursor(m_user.waitCursor);
    {
        const ProgrammerOutputFile output;  // nothing reads it, so its failure changes nothing
        if (!RemoveOldListing()) {
            cursor.End();
            m_user.Show(
                QStringLiteral("Старый файл fuses.txt не удаётся удалить, поэтому "
                               "fuse-биты не считаны."));
            return std::nullopt;
        }
        if (!CreateEmptyListing()) {
            cursor.End();
            m_user.Show(QStringLiteral("Каталог \"%1\" недоступен для записи: в нём нельзя "
                                       "создать файл fuses.txt, поэтому fuse-биты не считаны.")
                            .arg(QDir::toNativeSeparators(QDir::currentPath())));
            return std::nullopt;
        }
        outcome =
            m_programmer.RunThroughInterpreter(OptionText::FuseDialogRead, ProcessWindow::Hidden);
    }
    if (RunOutcomeLine(outcome)) {
        cursor.End();
        Report(outcome, FailureReport::BoxOnly);
        return std::nullopt;
    }

    cursor.Restore();
    QFile listing(kListingFile);
    if (!listing.open(QIODevice::ReadOnly | QIODevice::Text)) {
        cursor.End();
        m_user.Show(
            QStringLiteral("Файл fuses.txt со списком fuse-битов не открывается. "
                           "Флажки не изменены."));
        return std::nullopt;
    }
    // Into a copy, so a listing that breaks off leaves the bits as they were.
    FuseSet read = current;
    FuseFieldsListed listed;
    if (const std::optional<FuseListingShortLine> shortLine =
            ApplyFuseListing(read, listing, listed)) {
        listing.close();
        cursor.End();
        throw journal.Noted(InvalidArgumentError(
            QStringLiteral("Недопустимый аргумент: строка %1 файла fuses.txt кончается раньше "
                           "значения %2. Флажки не изменены.")
                .arg(shortLine->lineNumber)
                .arg(ListedName(shortLine->field))));
    }
    listing.close();
    // A listing cut short (a programmer that could not print it all) is no read: a write after
    // it would program values the controller never had.
    if (const std::optional<FuseField> unlisted = FirstUnlistedField(listed)) {
        cursor.End();
        throw journal.Noted(InvalidArgumentError(
            QStringLiteral("Недопустимый аргумент: в файле fuses.txt нет значения %1. "
                           "Флажки не изменены.")
                .arg(ListedName(*unlisted))));
    }
    listing.remove();
    return read;
}

bool DeviceSession::AgreesToFuseWriteErase(bool boxesReadFromController) {
    QString question;
    // Boxes that were never read show no more than a starting point, not the controller.
    if (!boxesReadFromController)
        question = QStringLiteral(
            "Флажки не считаны с прибора (кнопка «Считать»): каждый бит без галочки будет "
            "записан как незапрограммированный (1). ");
    if (ErasesChip(OptionText::FuseDialogWrite))
        question += QStringLiteral(
            "Запись fuse-битов начинается со стирания микросхемы: программа прибора будет "
            "стёрта, а настройки сохранятся, только если на приборе уже запрограммирован бит "
            "EESV. ");
    if (question.isEmpty()) return true;
    return m_user.AskYesNo(question + QStringLiteral("Записать fuse-биты?"));
}

bool DeviceSession::WriteFuses(const FuseSet& fuses) {
    JournalEntry journal = StartJournal(JournalOperation::FuseWrite);
    WaitCursor cursor(m_user.waitCursor);
    const QString options = ComposeFuseOptions(fuses);
    ProcessOutcome outcome;
    {
        const ProgrammerOutputFile output;
        outcome = m_programmer.RunBare(OptionText::FuseDialogWrite, options, ProcessWindow::Shown);
    }
    cursor.End();
    if (!Report(outcome, FailureReport::BoxOnly)) return false;
    if (!HoldsWrittenFuses(fuses, journal)) return false;
    journal.Succeeded();
    return true;
}

bool DeviceSession::HoldsWrittenFuses(const FuseSet& written, JournalEntry& journal) {
    std::optional<FuseSet> held;
    try {
        held = ListFuses(written, journal);
    } catch (const CommandError& error) {
        m_user.Show(error.Text());
    }
    if (!held) {
        m_user.Show(
            QStringLiteral("Fuse-биты записаны, но не проверены: считать их с прибора "
                           "не удалось."));
        return false;
    }
    const QStringList differences = FuseDifferences(written, *held);
    if (!differences.isEmpty()) {
        m_user.Show(QStringLiteral("Прибор хранит не то, что записано:\n") +
                    differences.join(QLatin1Char('\n')));
        return false;
    }
    m_user.Show(QStringLiteral("Fuse-биты записаны и проверены: прибор хранит то, что записано."));
    return true;
}
