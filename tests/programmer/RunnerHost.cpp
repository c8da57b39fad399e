// Stands in for qor in the tests of its ending: an application with qor's launcher and qor's
// handling of SIGTERM and SIGINT, running the programmer named by its argument. It prints how
// the run ended.
#include <QApplication>
#include <QObject>
#include <iostream>

#include "platform/TerminationSignals.h"
#include "programmer/ExitCodeLines.h"
#include "programmer/QtProcessLauncher.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 2) return 2;
    QtProcessLauncher launcher;
    const TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::Received,
                     [&launcher] { launcher.QuitApplication(); });
    const QString programmer = QString::fromLocal8Bit(argv[1]);
    const ProcessOutcome outcome =
        launcher.Run(nullptr, {programmer, programmer, {}, ProcessWindow::Shown});
    std::cout << RunOutcomeLine(outcome).value_or("OK").toStdString() << std::endl;
    return 0;
}
