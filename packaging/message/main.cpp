// qor-message TEXT: shows TEXT in an error box. The launcher's voice when it was started from
// the desktop menu, where nobody reads its standard error.
#include <QApplication>
#include <QMessageBox>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 2) return 2;
    QMessageBox::critical(nullptr, QStringLiteral("qor"), QString::fromLocal8Bit(argv[1]));
    return 0;
}
