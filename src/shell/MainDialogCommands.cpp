#include "AboutDialog.h"
#include "JournalWindow.h"
#include "MainDialog.h"
#include "fuses/AutoProgSettingsDialog.h"
#include "fuses/FuseDialog.h"
#include "fuses/ProgrammerSettingsDialog.h"
#include "journal/JournalFile.h"
#include "programmerchoice/ProgrammerDialog.h"
#include "programmerchoice/SystemScan.h"

// The commands that open the main window's other windows.

void MainDialog::ShowAbout() {
    AboutDialog about(GetServices(), this);
    about.DoModal();
}

void MainDialog::ShowHelp() {
    // A help button that does nothing would leave the user guessing.
    if (!GetServices().helpViewer.ShowTopic(Programmer().Directory() +
                                            QStringLiteral("/qor.chm::qoravrprog.html")))
        ShowMessage(
            QStringLiteral("Справка не открылась: программа просмотра справки не найдена."));
}

void MainDialog::OpenFuseDialog() {
    FuseDialog dialog(GetServices(), Programmer());
    dialog.DoModal();
}

void MainDialog::OpenProgrammerSettings() {
    // No parent given: the framework's default owner of modal dialogs takes it.
    ProgrammerSettingsDialog settings(GetServices(), m_initFuses);
    settings.DoModal();
}

void MainDialog::OpenAutoProgSettings() {
    // No owner given: the dialog takes the main window, as any modal dialog without a parent.
    AutoProgSettingsDialog settings(GetServices());
    settings.DoModal();
}

void MainDialog::OpenProgrammerChoice() {
    ProgrammerDialog dialog({m_session.Programmer().Directory(), m_toolsDir, ScanRoot()}, this);
    dialog.exec();
    ShowProgrammerInUse();
}

void MainDialog::ShowProgrammerInUse() {
    const std::string root = ScanRoot();
    setWindowTitle(QStringLiteral("qor avr programmer — ") +
                   QString::fromStdString(ProgrammerInUse(
                       m_session.Programmer().Directory().toStdString(), LoadAvrdudeConf(root))));
}

void MainDialog::OpenJournal() {
    if (!m_journalWindow) {
        auto* window = new JournalWindow(QString::fromLatin1(kJournalFileName),
                                         GetServices().messageBox, OpenFolderOnDesktop, this);
        window->setAttribute(Qt::WA_DeleteOnClose);
        m_journalWindow = window;
    }
    m_journalWindow->show();
    m_journalWindow->raise();
    m_journalWindow->activateWindow();
}
