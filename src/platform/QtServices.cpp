/*
 * Implements the widget-based platform services on Qt: message boxes, the file dialog, a nested
 * wait cursor and the external help viewer. A file dialog request is turned into Qt terms. The
 * pipe-separated filter becomes Qt's name-filter string, the extension pattern becomes a bare
 * default suffix, and the flags set the file mode and the overwrite confirmation. The wait cursor
 * counts its Begin calls, so End never pops an override cursor that Begin did not push.
 */
#include "QtServices.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>

void QtMessageBox::Show(QWidget* owner, const QString& caption, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, owner);
    box.exec();
}

bool QtMessageBox::AskYesNo(QWidget* owner, const QString& caption, const QString& text) {
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::NoButton, owner);
    QPushButton* yes = box.addButton(QStringLiteral("Да"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("Нет"), QMessageBox::NoRole);
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

QString QtFilterFromDialogFilter(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    QStringList entries;
    // Parts are read as description and pattern pairs, and an unpaired last part is dropped.
    // Example: "Hex files|*.hex|" gives "Hex files (*.hex)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        // Qt reads the patterns from the parentheses; keep the dialog's own pattern there.
        if (!description.contains(parts[i + 1]))
            description += QStringLiteral(" (%1)").arg(parts[i + 1]);
        entries << description;
    }
    return entries.join(QStringLiteral(";;"));
}

std::optional<QString> QtFileDialog::Ask(QWidget* owner, const FileDialogRequest& request) {
    QFileDialog dialog(owner);
    dialog.setNameFilter(QtFilterFromDialogFilter(request.filter));
    QString suffix = request.defaultExtension;
    // Example: "*.hex" becomes "hex".
    suffix.remove(QStringLiteral("*.")).remove(QLatin1Char('.'));
    dialog.setDefaultSuffix(suffix);
    if (request.kind == FileDialogKind::Open) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode((request.flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile
                                                               : QFileDialog::AnyFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // Without OFN_OVERWRITEPROMPT, the save dialog takes an existing name without asking.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !(request.flags & OFN_OVERWRITEPROMPT));
    }
    if (!request.initialName.isEmpty()) dialog.selectFile(request.initialName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

void QtWaitCursor::Begin() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Each Begin pushes one override cursor, so nested Begin and End pairs stay balanced.
    ++m_depth;
}

void QtWaitCursor::Restore() {
    // Shows the wait cursor again after a box or a dialog may have changed it.
    if (m_depth > 0) QApplication::changeOverrideCursor(Qt::WaitCursor);
}

void QtWaitCursor::End() {
    // An End with no open Begin is ignored.
    if (m_depth == 0) return;
    --m_depth;
    QApplication::restoreOverrideCursor();
}

bool QtHelpViewer::ShowTopic(const QString& location) {
    // startDetached returns false when the viewer could not be started.
    return QProcess::startDetached(
        QCoreApplication::applicationDirPath() + QStringLiteral("/qor-help"), {location});
}
