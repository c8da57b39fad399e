#pragma once

#include <QByteArray>
#include <QImage>

// The largest picture a help page may show, in pixels: a window shot at any screen size fits,
// while a small file that claims a huge picture cannot take gigabytes to decode.
inline constexpr qint64 kMaxPicturePixels = 4096 * 4096;

// Decodes a picture from the help file; a null image when it is no picture or claims more
// than kMaxPicturePixels (judged from its header, before anything is decoded).
QImage DecodeBoundedPicture(const QByteArray& data);
