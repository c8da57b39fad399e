#include "fuses/FuseDialog.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "fuses/FuseBytes.h"
#include "fuses/FuseDifferences.h"
#include "fuses/FuseFieldTable.h"
#include "fuses/FuseListing.h"
#include "fuses/FuseMeaning.h"
#include "fuses/FuseOptions.h"
#include "platform/CommandError.h"
#include "platform/WaitCursor.h"
#include "programmer/ExitCodes.h"
#include "programmer/ProgrammerOutputFile.h"
#include "programmer/RunBoxTexts.h"
#include "res/ResourceIds.h"

namespace {

// Where the command interpreter appends what the programmer prints while it lists the fuses.
const QString kListingFile = QStringLiteral("fuses.txt");

const BindingTable<FuseDialog>& FuseDialogBindings() {
    using On = ::On<FuseDialog>;
    static const BindingTable<FuseDialog> table = [] {
        BindingTable<FuseDialog> rows{
            On::Clicked(IDC_READ_FUSES, &FuseDialog::ReadFuses),
            On::Clicked(IDC_WRITE_FUSES, &FuseDialog::WriteFuses),
        };
        for (const FuseBox& box : kFuseBoxes)
            if (box.flag) rows.push_back(On::Clicked(box.boxId, &FuseDialog::ShowMeaning));
        return rows;
    }();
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

// The interpreter would fail to create the listing in a directory the user cannot write, and
// its exit code would read as the programmer's; so the file is made here first.
bool CreateEmptyListing() { return QFile(kListingFile).open(QIODevice::WriteOnly); }

QString ListingName(FuseField field) {
    const std::string_view name = FuseListingName(field);
    return QLatin1StringView(name.data(), qsizetype(name.size()));
}

}  // namespace

FuseDialog::FuseDialog(Services& services, const DeviceProgrammer& programmer, QWidget* parent)
    : Dialog(FuseDialogTemplate(), services, parent), m_programmer(programmer.OwnedBy(this)) {
    Bind(FuseDialogBindings());
}

bool FuseDialog::OnInitDialog() {
    Dialog::OnInitDialog();
    QWidget* warning = Control(IDC_FUSE_CLOCK_WARNING);
    QPalette palette = warning->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    warning->setPalette(palette);
    ShowMeaning();
    return true;
}

void FuseDialog::DoDataExchange(DataExchange& dx) {
    for (const FuseBox& box : kFuseBoxes)
        if (box.flag) dx.Check(box.boxId, m_fuses.*box.flag);
}

FuseSet FuseDialog::BoxesShown() const {
    FuseSet shown;
    for (const FuseBox& box : kFuseBoxes)
        if (box.flag) shown.*box.flag = ControlAs<QCheckBox>(box.boxId)->isChecked() ? 1 : 0;
    return shown;
}

void FuseDialog::ShowMeaning() {
    const FuseBytes bytes = ComposeFuseBytes(BoxesShown());
    const FuseMeaning meaning = ExplainFuseBytes(bytes);
    SetControlText(IDC_FUSE_BYTES, FuseBytesText(bytes));
    SetControlText(IDC_FUSE_MEANING, meaning.lines.join(QLatin1Char('\n')));
    SetControlText(IDC_FUSE_CLOCK_WARNING, meaning.clockWarning);
}

void FuseDialog::ReadFuses() {
    const std::optional<FuseSet> read = ListController();
    if (!read) return;
    m_fuses = *read;
    UpdateData(false);
    m_boxesFromController = true;
    ShowMeaning();
}

std::optional<FuseSet> FuseDialog::ListController() {
    ProcessOutcome outcome;
    WaitCursor cursor(GetServices().waitCursor);
    {
        const ProgrammerOutputFile output;  // nothing reads it, so its failure changes nothing
        if (!RemoveOldListing()) {
            cursor.End();
            ShowMessage(
                QStringLiteral("Старый файл fuses.txt не удаётся удалить, поэтому "
                               "fuse-биты не считаны."));
            return std::nullopt;
        }
        if (!CreateEmptyListing()) {
            cursor.End();
            ShowMessage(QStringLiteral("Каталог \"%1\" недоступен для записи: в нём нельзя "
                                       "создать файл fuses.txt, поэтому fuse-биты не считаны.")
                            .arg(QDir::toNativeSeparators(QDir::currentPath())));
            return std::nullopt;
        }
        outcome =
            m_programmer.RunThroughInterpreter(OptionText::FuseDialogRead, ProcessWindow::Hidden);
    }
    if (const std::optional<QString> failure = FailedRunText(outcome)) {
        cursor.End();
        ShowMessage(*failure);
        return std::nullopt;
    }

    cursor.Restore();
    QFile listing(kListingFile);
    if (!listing.open(QIODevice::ReadOnly | QIODevice::Text)) {
        cursor.End();
        ShowMessage(
            QStringLiteral("Файл fuses.txt со списком fuse-битов не открывается. "
                           "Флажки не изменены."));
        return std::nullopt;
    }
    // Into a copy, so a listing that breaks off leaves the bits as they were.
    FuseSet read = m_fuses;
    FuseFieldsListed listed;
    if (const std::optional<FuseListingShortLine> shortLine =
            ApplyFuseListing(read, listing, listed)) {
        listing.close();
        cursor.End();
        throw InvalidArgumentError(
            QStringLiteral("Недопустимый аргумент: строка %1 файла fuses.txt кончается раньше "
                           "значения %2. Флажки не изменены.")
                .arg(shortLine->lineNumber)
                .arg(ListingName(shortLine->field)));
    }
    listing.close();
    // A listing cut short (a programmer that could not print it all) is no read: a write after
    // it would program values the controller never had.
    if (const std::optional<FuseField> unlisted = FirstUnlistedField(listed)) {
        cursor.End();
        throw InvalidArgumentError(
            QStringLiteral("Недопустимый аргумент: в файле fuses.txt нет значения %1. "
                           "Флажки не изменены.")
                .arg(ListingName(*unlisted)));
    }
    listing.remove();
    cursor.End();
    return read;
}

void FuseDialog::WriteFuses() {
    // The write's option text begins with a chip erase; the user must know before it runs.
    QString question = QStringLiteral(
        "Запись fuse-битов начинается со стирания микросхемы: программа прибора будет "
        "стёрта, а настройки сохранятся, только если на приборе уже запрограммирован бит "
        "EESV. Записать fuse-биты?");
    // Boxes that were never read show no more than a starting point, not the controller.
    if (!m_boxesFromController)
        question.prepend(QStringLiteral(
            "Флажки не считаны с прибора (кнопка «Считать»): каждый бит без галочки будет "
            "записан как незапрограммированный (1). "));
    if (!AskYesNo(question)) return;

    UpdateData(true);
    WaitCursor cursor(GetServices().waitCursor);
    const QString options = ComposeFuseOptions(m_fuses);
    ProcessOutcome outcome;
    {
        const ProgrammerOutputFile output;
        outcome = m_programmer.RunBare(OptionText::FuseDialogWrite, options, ProcessWindow::Shown);
    }
    cursor.End();
    if (const std::optional<QString> failure = FailedRunText(outcome)) {
        ShowMessage(*failure);
        return;
    }
    VerifyWritten(m_fuses);
}

void FuseDialog::VerifyWritten(const FuseSet& written) {
    std::optional<FuseSet> held;
    try {
        held = ListController();
    } catch (const CommandError& error) {
        ShowMessage(error.Text());
    }
    if (!held) {
        ShowMessage(
            QStringLiteral("Fuse-биты записаны, но не проверены: считать их с прибора "
                           "не удалось."));
        return;
    }
    const QStringList differences = FuseDifferences(written, *held);
    if (!differences.isEmpty()) {
        ShowMessage(QStringLiteral("Прибор хранит не то, что записано:\n") +
                    differences.join(QLatin1Char('\n')));
        return;
    }
    m_boxesFromController = true;
    ShowMessage(QStringLiteral("Fuse-биты записаны и проверены: прибор хранит то, что записано."));
}
