#pragma once

#include <QPixmap>

// Bitmap resources by id, for the static bitmaps of dialog templates. The application
// installs the loader of its resources; without one, or for an unknown id, the result is null.
using BitmapLoader = QPixmap (*)(int id);

void SetResourceBitmapLoader(BitmapLoader loader);
QPixmap LoadResourceBitmap(int id);
