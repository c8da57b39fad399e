#include "AboutDialog.h"
#include "MainDialog.h"
#include "fuses/FuseDialog.h"

// The commands that open the main window's other windows.

void MainDialog::ShowAbout() {
    AboutDialog about(GetServices(), this);
    about.DoModal();
}

void MainDialog::ShowHelp() {
    // A help button that does nothing would leave the user guessing.
    if (!GetServices().helpViewer.ShowTopic(m_programmer.Directory() +
                                            QStringLiteral("/qor.chm::qoravrprog.html")))
        ShowMessage(
            QStringLiteral("Справка не открылась: программа просмотра справки не найдена."));
}

void MainDialog::OpenFuseDialog() {
    FuseDialog dialog(GetServices(), m_programmer);
    dialog.DoModal();
}

void MainDialog::OpenProgrammerSettings() {}

void MainDialog::OpenAutoProgSettings() {}
