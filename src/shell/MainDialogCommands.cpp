#include "AboutDialog.h"
#include "MainDialog.h"

// The commands that open the main window's other windows.

void MainDialog::ShowAbout() {
    AboutDialog about(GetServices(), this);
    about.DoModal();
}

void MainDialog::ShowHelp() {
    GetServices().helpViewer.ShowTopic(m_programmerDir +
                                       QStringLiteral("/qor.chm::qoravrprog.html"));
}

void MainDialog::OpenFuseDialog() {}

void MainDialog::OpenProgrammerSettings() {}

void MainDialog::OpenAutoProgSettings() {}
