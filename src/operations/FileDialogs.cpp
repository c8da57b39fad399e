#include "FileDialogs.h"

namespace {

const QString kProgramFilter = QStringLiteral("Файлы программ (*.hex)|*.hex|");
const QString kSettingsFilter = QStringLiteral("Файлы настроек (*.eep)|*.eep|");
const QString kProgramExtension = QStringLiteral("*.hex");
const QString kSettingsExtension = QStringLiteral("*.eep");

constexpr unsigned kOpenFlags = OFN_ENABLESIZING | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST |
                                OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
// A device read writes a new file or, once the user agrees, replaces an existing one, so an
// earlier settings backup is never overwritten unasked.
constexpr unsigned kSaveFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;

}  // namespace

FileDialogRequest ProgramFileOpenRequest(const QString& initialName) {
    return {FileDialogKind::Open, kProgramExtension, initialName, kOpenFlags, kProgramFilter};
}

FileDialogRequest SettingsFileOpenRequest(const QString& initialName) {
    return {FileDialogKind::Open, kSettingsExtension, initialName, kOpenFlags, kSettingsFilter};
}

FileDialogRequest ProgramFileSaveRequest() {
    return {FileDialogKind::SaveAs, kProgramExtension, {}, kSaveFlags, kProgramFilter};
}

FileDialogRequest SettingsFileSaveRequest() {
    return {FileDialogKind::SaveAs, kSettingsExtension, {}, kSaveFlags, kSettingsFilter};
}
