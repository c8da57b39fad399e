#include "res/Resources.h"

#include <QStringList>

// Outside any namespace: the registration function is declared where the macro stands.
static void InitImages() {
    // The pictures live in a static library, so their registration has to be pulled in by hand.
    static const bool registered = [] {
        Q_INIT_RESOURCE(images);
        return true;
    }();
    (void)registered;
}

namespace {

QStringList IconFiles(int id) {
    switch (id) {
        case IDR_MAINFRAME:
            return {":/images/chip-32.xpm", ":/images/chip-16.xpm"};
        case IDI_BROWSE:
            return {":/images/folder-16.xpm"};
        case IDI_CLEAR:
            return {":/images/cross-16.xpm"};
        default:
            return {};
    }
}

}  // namespace

QIcon LoadIconResource(int id) {
    InitImages();
    QIcon icon;
    for (const QString& file : IconFiles(id)) {
        const QPixmap size(file);
        if (size.isNull()) return QIcon();  // a half-loaded icon would draw wrongly scaled
        icon.addPixmap(size);
    }
    return icon;
}

QPixmap LoadBitmapResource(int id) {
    InitImages();
    return id == IDB_LOGO ? QPixmap(":/images/logo.xpm") : QPixmap();
}
