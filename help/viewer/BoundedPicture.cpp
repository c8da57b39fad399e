/*
 * Wraps the bytes in a read-only QBuffer for a QImageReader, whose size() is read from the header
 * before read(); the pixel product is taken in 64 bits.
 */
#include "BoundedPicture.h"

#include <QBuffer>
#include <QImageReader>

QImage DecodeBoundedPicture(const QByteArray& data) {
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > kMaxPicturePixels) return {};
    return reader.read();
}
