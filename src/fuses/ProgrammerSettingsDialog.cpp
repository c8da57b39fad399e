/*
 * Shows the programmer settings from a fixed dialog template and keeps one choice, whether to
 * initialise the fuse bits, in step with an int owned by the main window. The choice is copied
 * from the window when the dialog opens and exchanged with its check box. On OK it is written to
 * the profile's "Comm settings" section together with the fixed port. Only a successful write
 * passes the choice back to the window and closes the dialog.
 */
#include "ProgrammerSettingsDialog.h"

#include "res/ResourceIds.h"

namespace {

const QString kSection = QStringLiteral("Comm settings");

// The template is built on first use and shared by every dialog. The port label and list are
// disabled, and the list offers three ports, though LPT1 is the only one ever stored.
const DialogTemplate& ProgrammerSettingsTemplate() {
    using K = ControlKind;
    static const DialogTemplate dialog{
        .id = IDD_PROGRAMMER_SETTINGS,
        .caption = QStringLiteral("Dialog"),
        .fontFace = QStringLiteral("MS Sans Serif"),
        .fontPointSize = 8,
        .width = 251,
        .height = 116,
        .styles = DS_SYSMENU,
        // clang-format off
        .controls = {
            {.id = IDC_STATIC, .kind = K::GroupBox, .text = QStringLiteral("Настройки программатора"),
             .x = 5, .y = 5, .width = 240, .height = 85},
            {.id = IDC_STATIC, .kind = K::Static, .text = QStringLiteral("Порт:"),
             .x = 15, .y = 25, .width = 20, .height = 8, .styles = CS_DISABLED},
            {.id = IDC_PORT_LIST, .kind = K::DropDownList,
             .x = 40, .y = 23, .width = 65, .height = 87, .styles = CS_DISABLED | CS_VSCROLL,
             .items = {QStringLiteral("LPT1"), QStringLiteral("LPT2"), QStringLiteral("LPT3")}},
            {.id = IDC_INIT_FUSES, .kind = K::CheckBox, .text = QStringLiteral("Инициализировать fuse-биты"),
             .x = 15, .y = 45, .width = 115, .height = 10},
            {.id = IDOK, .kind = K::PushButton, .text = QStringLiteral("OK"),
             .x = 139, .y = 96, .width = 50, .height = 14, .styles = CS_DEFAULT_BUTTON},
            {.id = IDCANCEL, .kind = K::PushButton, .text = QStringLiteral("Cancel"),
             .x = 194, .y = 96, .width = 50, .height = 14},
        },
        // clang-format on
    };
    return dialog;
}

}  // namespace

// The window's int is held by reference, so it must outlive the dialog.
ProgrammerSettingsDialog::ProgrammerSettingsDialog(Services& services, int& windowInitFuses,
                                                   QWidget* parent)
    : Dialog(ProgrammerSettingsTemplate(), services, parent), m_windowInitFuses(windowInitFuses) {}

ProgrammerSettingsDialog::~ProgrammerSettingsDialog() = default;

void ProgrammerSettingsDialog::DoDataExchange(DataExchange& dx) {
    // Only the check box is exchanged; the disabled port list is never read.
    dx.Check(IDC_INIT_FUSES, m_initFuses);
}

bool ProgrammerSettingsDialog::OnInitDialog() {
    // Copied before the base initialisation runs.
    m_initFuses = m_windowInitFuses;
    return Dialog::OnInitDialog();
}

void ProgrammerSettingsDialog::OnOK() {
    // Reads the check box into m_initFuses so the stored value is the one shown.
    UpdateData(true);
    // The port is fixed: the programmer's command line always names the first one.
    const bool stored = GetServices().profile.WriteValues(
        kSection, {{QStringLiteral("comm port"), QStringLiteral("LPT1")},
                   {QStringLiteral("init fuses"), QString::number(m_initFuses)}});
    // On failure the window's choice is left untouched, and the dialog stays open.
    if (!stored) {
        // Open with the user's choice, so it can be saved again once the profile is writable.
        ShowMessage(
            QStringLiteral("Не удалось сохранить настройки программатора в профиле пользователя."));
        return;
    }
    // Reached only after the profile accepted both values.
    m_windowInitFuses = m_initFuses;
    Dialog::OnOK();
}
