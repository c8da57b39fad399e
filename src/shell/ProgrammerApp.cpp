#include "ProgrammerApp.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "MainDialog.h"
#include "platform/QtServices.h"
#include "platform/ResourceBitmaps.h"
#include "platform/TerminationSignals.h"
#include "programmer/QtProcessLauncher.h"
#include "res/Resources.h"

int ProgrammerApp::InitInstance() {
    // The per-user profile lives under this organisation and the program's own name.
    QCoreApplication::setOrganizationName(QStringLiteral("Vostar"));
    SetResourceBitmapLoader(&LoadBitmapResource);
    // The program speaks Russian; so do the platform's own dialogs (file dialogs, buttons).
    QTranslator platformTexts;
    if (platformTexts.load(QStringLiteral("qtbase_ru"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&platformTexts);

    QtMessageBox messageBox;
    QtFileDialog fileDialog;
    QtWaitCursor waitCursor;
    QtClock clock;
    QtSleep sleep;
    QtProfile profile;
    QtOsVersion osVersion;
    QtProcessLauncher processLauncher;
    QtHelpViewer helpViewer;
    // SIGTERM, SIGINT and SIGHUP end qor cleanly, and a running programmer with it.
    const TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::Received,
                     [&processLauncher] { processLauncher.QuitApplication(); });
    Services services{messageBox, fileDialog, waitCursor,      clock,     sleep,
                      profile,    osVersion,  processLauncher, helpViewer};

    MainDialog dialog(services);
    Dialog::SetMainWindow(&dialog);
    dialog.DoModal();
    Dialog::SetMainWindow(nullptr);
    return 0;
}
