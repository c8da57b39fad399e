// qor-icon-png SOURCE SIZE OUTPUT: the window icon's drawing as a SIZE x SIZE PNG for the
// desktop's icon theme. The drawing is pixel art, so it is enlarged pixel by pixel.
#include <QCoreApplication>
#include <QImage>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: qor-icon-png SOURCE SIZE OUTPUT\n");
        return 2;
    }
    const QImage source(QString::fromLocal8Bit(argv[1]));
    const int size = QString::fromLatin1(argv[2]).toInt();
    if (source.isNull() || size <= 0 || size % source.width() != 0) {
        std::fprintf(stderr, "qor-icon-png: cannot enlarge %s to %s pixels\n", argv[1], argv[2]);
        return 1;
    }
    const QImage icon = source.convertToFormat(QImage::Format_ARGB32)
                            .scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return icon.save(QString::fromLocal8Bit(argv[3]), "PNG") ? 0 : 1;
}
