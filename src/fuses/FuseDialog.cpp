#include "fuses/FuseDialog.h"

#include <QFile>
#include <QFileInfo>

#include "fuses/FuseFieldTable.h"
#include "fuses/FuseListingReader.h"
#include "fuses/FuseOptions.h"
#include "platform/CommandError.h"
#include "platform/WaitCursor.h"
#include "programmer-contract/FuseListing.h"
#include "programmer/ExitCodeLines.h"
#include "programmer/ProgrammerOutputFile.h"
#include "programmer/RunBoxTexts.h"
#include "res/ResourceIds.h"

namespace {

// Where the command interpreter appends what the programmer prints while it lists the fuses.
const QString kListingFile = QStringLiteral("fuses.txt");

const BindingTable<FuseDialog>& FuseDialogBindings() {
    using On = ::On<FuseDialog>;
    static const BindingTable<FuseDialog> table{
        On::Clicked(IDC_READ_FUSES, &FuseDialog::ReadFuses),
        On::Clicked(IDC_WRITE_FUSES, &FuseDialog::WriteFuses),
    };
    return table;
}

// What the dialog's box says about a run that failed; nothing for one that succeeded.
std::optional<QString> FailedRunText(const ProcessOutcome& outcome) {
    if (!outcome.started) return QString::fromLatin1(kCannotFindFileText);
    return RunOutcomeLine(outcome);
}

// The interpreter appends, so a listing left by an earlier run would be parsed before this
// run's own; false when one is there and cannot be removed.
bool RemoveOldListing() {
    QFile::remove(kListingFile);
    return !QFileInfo(kListingFile).exists() && !QFileInfo(kListingFile).isSymLink();
}

}  // namespace

FuseDialog::FuseDialog(Services& services, const DeviceProgrammer& programmer, QWidget* parent)
    : Dialog(FuseDialogTemplate(), services, parent), m_programmer(programmer.OwnedBy(this)) {
    Bind(FuseDialogBindings());
}

void FuseDialog::DoDataExchange(DataExchange& dx) {
    for (const FuseBox& box : kFuseBoxes)
        if (box.flag) dx.Check(box.boxId, m_fuses.*box.flag);
}

void FuseDialog::ReadFuses() {
    ProcessOutcome outcome;
    WaitCursor cursor(GetServices().waitCursor);
    {
        const ProgrammerOutputFile output;  // nothing reads it, so its failure changes nothing
        if (!RemoveOldListing()) {
            cursor.End();
            ShowMessage(
                QStringLiteral("Старый файл fuses.txt не удаётся удалить, поэтому "
                               "fuse-биты не считаны."));
            return;
        }
        outcome =
            m_programmer.RunThroughInterpreter(OptionText::FuseDialogRead, ProcessWindow::Hidden);
    }
    if (const std::optional<QString> failure = FailedRunText(outcome)) {
        cursor.End();
        ShowMessage(*failure);
        return;
    }

    cursor.Restore();
    QFile listing(kListingFile);
    if (!listing.open(QIODevice::ReadOnly | QIODevice::Text)) {
        cursor.End();
        ShowMessage(
            QStringLiteral("Файл fuses.txt со списком fuse-битов не открывается. "
                           "Флажки не изменены."));
        return;
    }
    // Into a copy, so a listing that breaks off leaves the bits as they were.
    FuseSet read = m_fuses;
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
    m_fuses = read;
    UpdateData(false);
    cursor.End();
}

void FuseDialog::WriteFuses() {
    // The write's option text begins with a chip erase; the user must know before it runs.
    if (!AskYesNo(QStringLiteral(
            "Запись fuse-битов начинается со стирания микросхемы: программа прибора будет "
            "стёрта, а настройки сохранятся, только если на приборе уже запрограммирован бит "
            "EESV. Записать fuse-биты?")))
        return;

    UpdateData(true);
    WaitCursor cursor(GetServices().waitCursor);
    const QString options = ComposeFuseOptions(m_fuses);
    ProcessOutcome outcome;
    {
        const ProgrammerOutputFile output;
        outcome = m_programmer.RunBare(OptionText::FuseDialogWrite, options, ProcessWindow::Shown);
    }
    cursor.End();
    if (const std::optional<QString> failure = FailedRunText(outcome)) ShowMessage(*failure);
}
