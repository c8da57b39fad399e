/*
 * Records each drawing override as one text line in `calls`, built from `Geometry` and an optional
 * " disabled" suffix, so a test can compare the full call sequence as strings.
 */
#include "RecordingSurface.h"

namespace {

// The leading space lets the result be appended straight after a geometry; it returns an empty
// string when not disabled.
QString Disabled(bool disabled) { return disabled ? " disabled" : ""; }

}  // namespace

// For example, `QRect(2, 3, 10, 4)` gives "2,3 10x4".
QString Geometry(const QRect& rc) {
    return QString("%1,%2 %3x%4").arg(rc.x()).arg(rc.y()).arg(rc.width()).arg(rc.height());
}

void RecordingSurface::DrawFrameControl(const QRect& rc, bool pushed) {
    calls << "frame " + Geometry(rc) + (pushed ? " pushed" : "");
}

void RecordingSurface::Rectangle(const QRect& rc) { calls << "rectangle " + Geometry(rc); }

void RecordingSurface::HorizontalLine(int x0, int x1, int y, const QColor& colour) {
    calls << QString("line %1..%2 y=%3 %4").arg(x0).arg(x1).arg(y).arg(colour.name());
}

void RecordingSurface::DrawStateIcon(const QIcon& icon, const QRect& rc, bool disabled) {
    calls << (icon.isNull() ? "icon(null) " : "icon ") + Geometry(rc) + Disabled(disabled);
}

// A bitmap is named by the colour of its first pixel.
void RecordingSurface::DrawStateBitmap(const QPixmap& bitmap, const QRect& rc, bool disabled) {
    // A null pixmap is recorded as "null". Otherwise the colour's `#rrggbb` name is used, so a
    // test tells bitmaps apart by filling them with distinct colours.
    const QString name = bitmap.isNull() ? "null" : bitmap.toImage().pixelColor(0, 0).name();
    calls << "bitmap(" + name + ") " + Geometry(rc) + Disabled(disabled);
}

void RecordingSurface::DrawStatePrefixText(const QString& text, const QPoint& at, bool disabled) {
    calls << QString("text '%1' %2,%3").arg(text).arg(at.x()).arg(at.y()) + Disabled(disabled);
}

QSize RecordingSurface::TextExtent(const QString& text) const {
    // "Fuse" measures 24x13. The height does not depend on the text, so layouts built on it stay
    // predictable.
    return {6 * static_cast<int>(text.size()), 13};
}

void RecordingSurface::DrawFocusRect(const QRect& rc) { calls << "focus " + Geometry(rc); }
