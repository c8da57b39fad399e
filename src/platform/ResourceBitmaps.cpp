/*
 * One process-wide loader pointer; without one installed, loading yields a null pixmap.
 */
#include "ResourceBitmaps.h"

namespace {
BitmapLoader s_loader = nullptr;
}

void SetResourceBitmapLoader(BitmapLoader loader) { s_loader = loader; }

QPixmap LoadResourceBitmap(int id) { return s_loader ? s_loader(id) : QPixmap(); }
