#include <QFile>
#include <QFileInfo>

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

}  // namespace

std::optional<FuseSet> DeviceSession::ReadFuses(const FuseSet& current) {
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
    if (const std::optional<FuseListingShortLine> shortLine = ApplyFuseListing(read, listing)) {
        listing.close();
        cursor.End();
        const std::string name = ListingName(shortLine->field.Info());
        throw InvalidArgumentError(
            QStringLiteral("Недопустимый аргумент: строка %1 файла fuses.txt кончается раньше "
                           "значения %2. Флажки не изменены.")
                .arg(shortLine->lineNumber)
                .arg(QLatin1StringView(name.data(), qsizetype(name.size()))));
    }
    listing.close();
    listing.remove();
    return read;
}

bool DeviceSession::AgreesToFuseWriteErase() {
    if (!ErasesChip(OptionText::FuseDialogWrite)) return true;
    return m_user.AskYesNo(QStringLiteral(
        "Запись fuse-битов начинается со стирания микросхемы: программа прибора будет "
        "стёрта, а настройки сохранятся, только если на приборе уже запрограммирован бит "
        "EESV. Записать fuse-биты?"));
}

void DeviceSession::WriteFuses(const FuseSet& fuses) {
    WaitCursor cursor(m_user.waitCursor);
    const QString options = ComposeFuseOptions(fuses);
    ProcessOutcome outcome;
    {
        const ProgrammerOutputFile output;
        outcome = m_programmer.RunBare(OptionText::FuseDialogWrite, options, ProcessWindow::Shown);
    }
    cursor.End();
    Report(outcome, FailureReport::BoxOnly);
}
