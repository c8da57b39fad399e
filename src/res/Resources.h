#pragma once

#include <QIcon>
#include <QPixmap>

#include "ResourceIds.h"

// A null icon or pixmap when the id is unknown or its picture fails to load, so the
// window or button that asked simply goes without it.
QIcon LoadIconResource(int id);
QPixmap LoadBitmapResource(int id);
