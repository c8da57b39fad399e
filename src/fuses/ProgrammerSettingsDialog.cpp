#include "ProgrammerSettingsDialog.h"

#include "res/ResourceIds.h"
#include "shell/MainDialog.h"

namespace {

const QString kSection = QStringLiteral("Comm settings");

const DialogTemplate& ProgrammerSettingsTemplate() {
    using K = ControlKind;
    static const DialogTemplate dialog{
        IDD_PROGRAMMER_SETTINGS,
        QStringLiteral("Dialog"),
        QStringLiteral("MS Sans Serif"),
        8,
        251,
        116,
        DS_SYSMENU,
        0,
        {
            {IDC_STATIC, K::GroupBox, QStringLiteral("Настройки программатора"), 5, 5, 240, 85},
            {IDC_STATIC, K::Static, QStringLiteral("Порт:"), 15, 25, 20, 8, CS_DISABLED},
            {IDC_PORT_LIST,
             K::DropDownList,
             {},
             40,
             23,
             65,
             87,
             CS_DISABLED | CS_VSCROLL,
             {QStringLiteral("LPT1"), QStringLiteral("LPT2"), QStringLiteral("LPT3")}},
            {IDC_INIT_FUSES, K::CheckBox, QStringLiteral("Инициализировать fuse-биты"), 15, 45, 115,
             10},
            {IDOK, K::PushButton, QStringLiteral("OK"), 139, 96, 50, 14, CS_DEFAULT_BUTTON},
            {IDCANCEL, K::PushButton, QStringLiteral("Cancel"), 194, 96, 50, 14},
        },
    };
    return dialog;
}

}  // namespace

ProgrammerSettingsDialog::ProgrammerSettingsDialog(Services& services, MainDialog& mainWindow,
                                                   QWidget* parent)
    : Dialog(ProgrammerSettingsTemplate(), services, parent), m_mainWindow(mainWindow) {}

ProgrammerSettingsDialog::~ProgrammerSettingsDialog() = default;

void ProgrammerSettingsDialog::DoDataExchange(DataExchange& dx) {
    dx.Check(IDC_INIT_FUSES, m_initFuses);
}

bool ProgrammerSettingsDialog::OnInitDialog() {
    m_initFuses = m_mainWindow.m_initFuses;
    return Dialog::OnInitDialog();
}

void ProgrammerSettingsDialog::OnOK() {
    UpdateData(true);
    // The port is fixed: the programmer's command line always names the first one.
    ProfileService& profile = GetServices().profile;
    const bool portStored =
        profile.WriteString(kSection, QStringLiteral("comm port"), QStringLiteral("LPT1"));
    const bool choiceStored = profile.WriteInt(kSection, QStringLiteral("init fuses"), m_initFuses);
    m_mainWindow.m_initFuses = m_initFuses;
    if (!portStored || !choiceStored)
        ShowMessage(
            QStringLiteral("Не удалось сохранить настройки программатора в профиле пользователя."));
    Dialog::OnOK();
}
