#include "AboutDialog.h"

#include "VersionInfoReader.h"
#include "res/ResourceIds.h"

namespace {

// A relative name: the file in the current directory, not the running program's own path.
const QString kProgramFile = QStringLiteral("qor");

const DialogTemplate& AboutDialogTemplate() {
    using K = ControlKind;
    static const DialogTemplate dialog{
        IDD_ABOUTBOX,
        QStringLiteral("About qor"),
        QStringLiteral("MS Sans Serif"),
        8,
        292,
        82,
        DS_SYSMENU,
        0,
        {
            // Wide enough for the text that says the version is unknown, up to the frame.
            {IDC_VERSION_LABEL, K::Static, QStringLiteral("QOR AVR programmer v1.0"), 118, 15, 160,
             8},
            {IDC_STATIC, K::Static, QStringLiteral("Service tool for burner controllers"), 118, 27,
             119, 8},
            {IDOK, K::PushButton, QStringLiteral("OK"), 236, 63, 50, 14, CS_DEFAULT_BUTTON},
            {IDC_STATIC, K::StaticBitmap, {}, 14, 15, 89, 37, CS_NONE, {}, IDB_LOGO},
            {IDC_STATIC, K::GroupBox, {}, 4, 1, 282, 56},
        },
    };
    return dialog;
}

}  // namespace

AboutDialog::AboutDialog(Services& services, QWidget* parent)
    : Dialog(AboutDialogTemplate(), services, parent) {}

bool AboutDialog::OnInitDialog() {
    Dialog::OnInitDialog();
    const VersionInfoReader reader(kProgramFile);
    const std::optional<QString> version = reader.GetProductVersion();
    SetControlText(
        IDC_VERSION_LABEL,
        version ? QString(QStringLiteral("QOR AVR programmer v") + *version).replace(',', '.')
                : QStringLiteral("QOR AVR programmer (версия не определена)"));
    return true;
}
