/*
 * Carries a dialog's data-exchange calls in one of two modes. Every method first offers its
 * pairing to Recorded: in recording mode it is only appended and the method returns. Otherwise the
 * value moves in the direction set by m_saving, found through the dialog's controls by id. A
 * missing control, or one of another widget class, leaves both the member and the control
 * untouched.
 */
#include "DataExchange.h"

#include <QCheckBox>
#include <QComboBox>

#include "ControlObject.h"
#include "Dialog.h"

bool DataExchange::Recorded(int id, ExchangeKind kind) {
    if (!m_pairings) return false;
    m_pairings->push_back({id, kind});
    return true;
}

void DataExchange::Text(int id, QString& value) {
    if (Recorded(id, ExchangeKind::Text)) return;
    if (m_saving)
        value = m_dialog->ControlText(id);
    else
        m_dialog->SetControlText(id, value);
}

void DataExchange::Check(int id, int& value) {
    if (Recorded(id, ExchangeKind::Check)) return;
    auto* box = m_dialog->ControlAs<QCheckBox>(id);
    if (!box) return;
    if (m_saving)
        value = box->isChecked() ? 1 : 0;
    else
        box->setChecked(value != 0);  // as every reader of a stored switch or bit takes it
}

void DataExchange::ComboIndex(int id, int& value) {
    if (Recorded(id, ExchangeKind::ComboIndex)) return;
    auto* combo = m_dialog->ControlAs<QComboBox>(id);
    if (!combo) return;
    // Saving a combo box with nothing selected stores -1; loading -1 clears the selection.
    if (m_saving)
        value = combo->currentIndex();
    else
        combo->setCurrentIndex(value);
}

void DataExchange::Control(int id, ControlObject& object) {
    if (Recorded(id, ExchangeKind::Control)) return;
    // A null widget from Control(id) leaves the object unattached, so a later exchange tries
    // again; once attached, later exchanges keep the first widget.
    if (!object.IsAttached()) object.Attach(m_dialog->Control(id));
}
