/*
 * Wires up the fuse dialog. A static binding table sends the read and write buttons to ReadFuses
 * and WriteFuses, and each flagged box's click to ShowMeaning. Reads and writes go through the
 * DeviceSession built in the constructor, and m_fuses is the buffer exchanged with the boxes.
 * ShowMeaning reads the boxes directly, so it reflects clicks that were never exchanged.
 * m_boxesFromController records whether the boxes hold what the controller was found to hold,
 * which the session is given before a write.
 */
#include "fuses/FuseDialog.h"

#include <QCheckBox>

#include "fuses/FuseBytes.h"
#include "fuses/FuseFieldTable.h"
#include "fuses/FuseMeaning.h"
#include "res/ResourceIds.h"

namespace {

const BindingTable<FuseDialog>& FuseDialogBindings() {
    using On = ::On<FuseDialog>;
    // The lambda runs once, on first use; the flagged boxes are added after the two buttons.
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

}  // namespace

FuseDialog::FuseDialog(Services& services, const DeviceProgrammer& programmer, QWidget* parent)
    : Dialog(FuseDialogTemplate(), services, parent),
      m_session(
          SessionUser{*this, services.messageBox, services.fileDialog, services.waitCursor, this},
          programmer.OwnedBy(this), services.clock, services.sleep, services.profile) {
    // Binding happens in the constructor, so the table is in place before the dialog is shown.
    Bind(FuseDialogBindings());
}

bool FuseDialog::OnInitDialog() {
    Dialog::OnInitDialog();
    QWidget* warning = Control(IDC_FUSE_CLOCK_WARNING);
    QPalette palette = warning->palette();
    // The clock-warning text is drawn in red.
    palette.setColor(QPalette::WindowText, Qt::red);
    warning->setPalette(palette);
    // The meaning of the initial, all-clear boxes is shown before any read.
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
    const std::optional<FuseSet> read = m_session.ReadFuses(m_fuses);
    // When the session gives nothing back, the boxes, m_fuses and the flag are all left as they
    // were.
    if (!read) return;
    m_fuses = *read;
    UpdateData(false);
    m_boxesFromController = true;
    // The boxes are set first, then the meaning is worked out again from them.
    ShowMeaning();
}

void FuseDialog::WriteFuses() {
    // The user is asked before anything else. Declining leaves m_fuses untouched, because the
    // boxes are only read after agreement.
    if (!m_session.AgreesToFuseWriteErase(m_boxesFromController)) return;
    UpdateData(true);
    // A failed write leaves m_boxesFromController as it was.
    if (m_session.WriteFuses(m_fuses)) m_boxesFromController = true;
}
