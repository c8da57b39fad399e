#include "fuses/AutoProgSettingsDialog.h"

#include <algorithm>

#include "fuses/FuseFieldTable.h"
#include "res/ResourceIds.h"

namespace {

constexpr int BoxId(std::string_view label) {
    return std::ranges::find(kFuseBoxes, label, &FuseBox::label)->boxId;
}

const DialogTemplate& AutoProgSettingsTemplate() {
    using K = ControlKind;
    const auto box = [](std::string_view label, int x, int y, int width,
                        unsigned styles = CS_NONE) {
        return ControlTemplate(BoxId(label), K::CheckBox,
                               QString::fromLatin1(label.data(), qsizetype(label.size())), x, y,
                               width, 10, styles);
    };
    static const DialogTemplate dialog{
        IDD_AUTOPROG_SETTINGS,
        QStringLiteral("Настройки автопрограммирования"),
        QStringLiteral("MS Sans Serif"),
        8,
        197,
        266,
        DS_NONE,
        0,
        {
            {IDC_AUTOPROG_FUSES, K::CheckBox, QStringLiteral("Программировать fuse-биты"), 15, 5,
             113, 10},
            {IDC_STATIC, K::GroupBox, QStringLiteral("Fuse-биты"), 5, 15, 185, 110},
            box("EESV", 29, 28, 35),
            box("M103C", 29, 38, 39),
            box("WDTON", 29, 48, 44),
            box("BODEN", 29, 58, 41),
            box("BLEV", 29, 68, 34),
            box("OCDEN", 29, 78, 41),
            box("JTAGEN", 29, 88, 44),
            box("CKOPT", 29, 98, 40),
            box("BRST", 29, 108, 35),
            box("CKSEL0", 119, 28, 43),
            box("CKSEL1", 119, 38, 43),
            box("CKSEL2", 119, 48, 43),
            box("CKSEL3", 119, 58, 43),
            box("BSIZ0", 119, 68, 36),
            box("BSIZ1", 119, 78, 36),
            box("SUT0", 119, 88, 35),
            box("SUT1", 119, 98, 35),
            box("SPIEN", 119, 108, 37, CS_DISABLED),  // shown only: it cannot be changed here
            {IDC_AUTOPROG_LOCKS, K::CheckBox, QStringLiteral("Программировать lock-биты"), 15, 135,
             113, 10},
            {IDC_STATIC, K::GroupBox, QStringLiteral("Lock-биты"), 5, 145, 185, 60},
            {IDC_AUTOPROG_LOCK_MODE,
             K::DropDownList,
             {},
             30,
             160,
             142,
             65,
             CS_VSCROLL,
             {QStringLiteral("Ничего не блокировать"), QStringLiteral("Защитить от записи (LB1)"),
              QStringLiteral("Защитить от чтения и записи (LB1+LB2)")}},
            box("BLB01", 30, 180, 37),
            box("BLB02", 30, 190, 37),
            box("BLB11", 120, 180, 37),
            box("BLB12", 120, 190, 37),
            {IDC_STATIC, K::Static, QStringLiteral("Запрограммированное состояние бита - 0"), 25,
             220, 144, 8},
            {IDC_STATIC, K::Static, QStringLiteral("Установленная галочка запишет бит как 0"), 26,
             229, 146, 8},
            // Cyrillic "ОК"; Enter does not press it, there is no default button.
            {IDOK, K::PushButton, QStringLiteral("ОК"), 87, 247, 50, 14},
            {IDCANCEL, K::PushButton, QStringLiteral("Закрыть"), 143, 247, 50, 14},
        },
    };
    return dialog;
}

}  // namespace

AutoProgSettingsDialog::AutoProgSettingsDialog(Services& services, QWidget* parent)
    : Dialog(AutoProgSettingsTemplate(), services, parent) {}

AutoProgSettingsDialog::~AutoProgSettingsDialog() = default;

void AutoProgSettingsDialog::DoDataExchange(DataExchange& dx) {
    for (const FuseBox& box : kFuseBoxes)
        if (box.flag) dx.Check(box.boxId, m_values.m_fuses.*box.flag);
    dx.Check(IDC_AUTOPROG_FUSES, m_values.m_progFuses);
    dx.Check(IDC_AUTOPROG_LOCKS, m_values.m_progLocks);
    dx.ComboIndex(IDC_AUTOPROG_LOCK_MODE, m_values.m_lockMode);
}

bool AutoProgSettingsDialog::OnInitDialog() {
    Dialog::OnInitDialog();
    m_values = ReadAutoProgProfile(GetServices().profile);
    UpdateData(false);
    return true;
}

void AutoProgSettingsDialog::OnOK() {
    UpdateData(true);
    WriteAutoProgProfile(GetServices().profile, m_values);
    Dialog::OnOK();
}

void AutoProgSettingsDialog::OnCancel() { Dialog::OnCancel(); }
