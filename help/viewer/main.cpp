/*
 * Opens the help location given as the first argument, or "qor.chm" when there is none, and runs
 * until the window closes.
 */
#include <QApplication>

#include "HelpWindow.h"

// qor-help FILE.chm::topic.html
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qor-help"));
    const QStringList arguments = QApplication::arguments();
    HelpWindow window;
    window.Open(arguments.size() > 1 ? arguments.at(1) : QStringLiteral("qor.chm"));
    window.show();
    return QApplication::exec();
}
