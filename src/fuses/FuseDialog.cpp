#include "fuses/FuseDialog.h"

#include "fuses/FuseFieldTable.h"
#include "res/ResourceIds.h"

namespace {

const BindingTable<FuseDialog>& FuseDialogBindings() {
    using On = ::On<FuseDialog>;
    static const BindingTable<FuseDialog> table{
        On::Clicked(IDC_READ_FUSES, &FuseDialog::ReadFuses),
        On::Clicked(IDC_WRITE_FUSES, &FuseDialog::WriteFuses),
    };
    return table;
}

}  // namespace

FuseDialog::FuseDialog(Services& services, const DeviceProgrammer& programmer, QWidget* parent)
    : Dialog(FuseDialogTemplate(), services, parent),
      m_session(
          SessionUser{*this, services.messageBox, services.fileDialog, services.waitCursor, this},
          programmer.OwnedBy(this), services.clock, services.sleep, services.profile) {
    Bind(FuseDialogBindings());
}

void FuseDialog::DoDataExchange(DataExchange& dx) {
    for (const FuseBox& box : kFuseBoxes)
        if (box.flag) dx.Check(box.boxId, m_fuses.*box.flag);
}

void FuseDialog::ReadFuses() {
    if (const std::optional<FuseSet> read = m_session.ReadFuses(m_fuses)) {
        m_fuses = *read;
        UpdateData(false);
    }
}

void FuseDialog::WriteFuses() {
    if (!m_session.AgreesToFuseWriteErase()) return;
    UpdateData(true);
    m_session.WriteFuses(m_fuses);
}
