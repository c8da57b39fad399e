/*
 * Dialog that edits the stored auto-programming profile, laid out by a static template.
 * OnInitDialog reads the profile into m_values and pushes it to the controls. DoDataExchange binds
 * each flagged fuse box, the two step check boxes and the lock-mode list to m_values. OnOK pulls
 * the controls back into m_values and stores all 24 values, and the dialog stays open when the
 * store does not take them.
 */
#include "fuses/AutoProgSettingsDialog.h"

#include "fuses/FuseBoxControl.h"
#include "fuses/FuseFieldTable.h"
#include "res/ResourceIds.h"

namespace {

// Built once on the first call and kept after that; the constructor passes it to Dialog.
const DialogTemplate& AutoProgSettingsTemplate() {
    using K = ControlKind;
    // The lock-mode list's item order is the index stored in m_lockMode: 0 nothing, 1 LB1, 2
    // LB1+LB2. AutoProgLockOptions turns 1 and 2 into " -l1" and " -l2", so reordering the items
    // changes what a stored value does.
    static const DialogTemplate dialog{
        .id = IDD_AUTOPROG_SETTINGS,
        .caption = QStringLiteral("Настройки автопрограммирования"),
        .fontFace = QStringLiteral("MS Sans Serif"),
        .fontPointSize = 8,
        .width = 197,
        .height = 266,
        .styles = DS_NONE,
        // clang-format off
        .controls = {
            {.id = IDC_AUTOPROG_FUSES, .kind = K::CheckBox, .text = QStringLiteral("Программировать fuse-биты"),
             .x = 15, .y = 5, .width = 113, .height = 10},
            {.id = IDC_STATIC, .kind = K::GroupBox, .text = QStringLiteral("Fuse-биты"),
             .x = 5, .y = 15, .width = 185, .height = 110},
            FuseBoxControl("EESV", 29, 28, 35),
            FuseBoxControl("M103C", 29, 38, 39),
            FuseBoxControl("WDTON", 29, 48, 44),
            FuseBoxControl("BODEN", 29, 58, 41),
            FuseBoxControl("BLEV", 29, 68, 34),
            FuseBoxControl("OCDEN", 29, 78, 41),
            FuseBoxControl("JTAGEN", 29, 88, 44),
            FuseBoxControl("CKOPT", 29, 98, 40),
            FuseBoxControl("BRST", 29, 108, 35),
            FuseBoxControl("CKSEL0", 119, 28, 43),
            FuseBoxControl("CKSEL1", 119, 38, 43),
            FuseBoxControl("CKSEL2", 119, 48, 43),
            FuseBoxControl("CKSEL3", 119, 58, 43),
            FuseBoxControl("BSIZ0", 119, 68, 36),
            FuseBoxControl("BSIZ1", 119, 78, 36),
            FuseBoxControl("SUT0", 119, 88, 35),
            FuseBoxControl("SUT1", 119, 98, 35),
            // Shown only: programmed on every controller an ISP programmer reaches, and not changed here.
            FuseBoxControl("SPIEN", 119, 108, 37, CS_DISABLED | CS_CHECKED),
            {.id = IDC_AUTOPROG_LOCKS, .kind = K::CheckBox, .text = QStringLiteral("Программировать lock-биты"),
             .x = 15, .y = 135, .width = 113, .height = 10},
            {.id = IDC_STATIC, .kind = K::GroupBox, .text = QStringLiteral("Lock-биты"),
             .x = 5, .y = 145, .width = 185, .height = 60},
            {.id = IDC_AUTOPROG_LOCK_MODE, .kind = K::DropDownList,
             .x = 30, .y = 160, .width = 142, .height = 65, .styles = CS_VSCROLL,
             .items = {QStringLiteral("Ничего не блокировать"), QStringLiteral("Защитить от записи (LB1)"),
                       QStringLiteral("Защитить от чтения и записи (LB1+LB2)")}},
            FuseBoxControl("BLB01", 30, 180, 37),
            FuseBoxControl("BLB02", 30, 190, 37),
            FuseBoxControl("BLB11", 120, 180, 37),
            FuseBoxControl("BLB12", 120, 190, 37),
            {.id = IDC_STATIC, .kind = K::Static, .text = QStringLiteral("Запрограммированное состояние бита - 0"),
             .x = 25, .y = 220, .width = 144, .height = 8},
            {.id = IDC_STATIC, .kind = K::Static, .text = QStringLiteral("Установленная галочка запишет бит как 0"),
             .x = 26, .y = 229, .width = 146, .height = 8},
            // Cyrillic "ОК"; Enter does not press it, there is no default button.
            {.id = IDOK, .kind = K::PushButton, .text = QStringLiteral("ОК"),
             .x = 87, .y = 247, .width = 50, .height = 14},
            {.id = IDCANCEL, .kind = K::PushButton, .text = QStringLiteral("Закрыть"),
             .x = 143, .y = 247, .width = 50, .height = 14},
        },
        // clang-format on
    };
    return dialog;
}

}  // namespace

// Nothing is read from the store here; that waits for OnInitDialog.
AutoProgSettingsDialog::AutoProgSettingsDialog(Services& services, QWidget* parent)
    : Dialog(AutoProgSettingsTemplate(), services, parent) {}

AutoProgSettingsDialog::~AutoProgSettingsDialog() = default;

void AutoProgSettingsDialog::DoDataExchange(DataExchange& dx) {
    // Boxes whose table entry has no flag are not exchanged, so they keep their template state.
    for (const FuseBox& box : kFuseBoxes)
        if (box.flag) dx.Check(box.boxId, m_values.m_fuses.*box.flag);
    dx.Check(IDC_AUTOPROG_FUSES, m_values.m_progFuses);
    dx.Check(IDC_AUTOPROG_LOCKS, m_values.m_progLocks);
    dx.ComboIndex(IDC_AUTOPROG_LOCK_MODE, m_values.m_lockMode);
}

bool AutoProgSettingsDialog::OnInitDialog() {
    Dialog::OnInitDialog();
    // Each opening reads the store afresh, so the boxes show what is stored rather than what was
    // last shown.
    m_values = ReadAutoProgProfile(GetServices().profile);
    UpdateData(false);
    return true;
}

void AutoProgSettingsDialog::OnOK() {
    // The controls are copied into m_values first, so what gets stored is what the boxes show.
    UpdateData(true);
    // The next auto-programming run reads the store: a value it did not take would program the
    // controller other than the boxes showed.
    if (!WriteAutoProgProfile(GetServices().profile, m_values)) {
        // Open with the user's choices, so they can be saved again once space is freed.
        ShowMessage(QStringLiteral(
            "Не удалось сохранить настройки автопрограммирования в профиле пользователя."));
        // Returning without Dialog::OnOK keeps the dialog open and m_values as the user left it.
        return;
    }
    Dialog::OnOK();
}

// Nothing is written; m_values is simply left behind.
void AutoProgSettingsDialog::OnCancel() { Dialog::OnCancel(); }
