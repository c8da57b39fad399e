#include "AboutDialog.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "ProgramVersion.h"
#include "res/ResourceIds.h"
#include "version/VersionInfoReader.h"

namespace {

// A relative name: the file in the current directory, the one beside the programmer.
const QString kProgramFile = QStringLiteral("qor");

// The version of the "qor" in the current directory; when there is none (qor started from
// elsewhere), that of the running program's own file.
std::optional<QString> ProgramVersion() {
    if (QFileInfo::exists(kProgramFile)) return VersionInfoReader(kProgramFile).GetProductVersion();
    return VersionInfoReader(QCoreApplication::applicationFilePath()).GetProductVersion();
}

const DialogTemplate& AboutDialogTemplate() {
    using K = ControlKind;
    static const DialogTemplate dialog{
        .id = IDD_ABOUTBOX,
        .caption = QStringLiteral("About qor"),
        .fontFace = QStringLiteral("MS Sans Serif"),
        .fontPointSize = 8,
        .width = 292,
        .height = 82,
        .styles = DS_SYSMENU,
        // clang-format off
        .controls = {
            // Wide enough for the text that says the version is unknown, up to the frame.
            {.id = IDC_VERSION_LABEL, .kind = K::Static, .text = QStringLiteral("QOR AVR programmer v1.0"),
             .x = 118, .y = 15, .width = 160, .height = 8},
            {.id = IDC_STATIC, .kind = K::Static, .text = QString::fromStdU16String(std::u16string(kLegalNotice)),
             .x = 118, .y = 27, .width = 160, .height = 8},
            {.id = IDOK, .kind = K::PushButton, .text = QStringLiteral("OK"),
             .x = 236, .y = 63, .width = 50, .height = 14, .styles = CS_DEFAULT_BUTTON},
            {.id = IDC_STATIC, .kind = K::StaticBitmap,
             .x = 14, .y = 15, .width = 89, .height = 37, .resourceId = IDB_LOGO},
            {.id = IDC_STATIC, .kind = K::GroupBox,
             .x = 4, .y = 1, .width = 282, .height = 56},
        },
        // clang-format on
    };
    return dialog;
}

}  // namespace

AboutDialog::AboutDialog(Services& services, QWidget* parent)
    : Dialog(AboutDialogTemplate(), services, parent) {}

bool AboutDialog::OnInitDialog() {
    Dialog::OnInitDialog();
    const std::optional<QString> version = ProgramVersion();
    SetControlText(
        IDC_VERSION_LABEL,
        version ? QString(QStringLiteral("QOR AVR programmer v") + *version).replace(',', '.')
                : QStringLiteral("QOR AVR programmer (версия не определена)"));
    return true;
}
