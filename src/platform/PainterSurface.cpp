/*
 * Implements the drawing surface with a QPainter on the button's retained face image, taking the
 * palette and font from the button widget. Disabled images and text get an embossed look: a light
 * copy offset one pixel down and right, under a dark copy. Images are first reduced to a
 * one-colour silhouette. The focus rectangle inverts a checkerboard subset of outline pixels, so a
 * second call restores them.
 */
#include "platform/PainterSurface.h"

#include <qdrawutil.h>

#include <QFontMetrics>
#include <QPolygon>
#include <QWidget>

namespace {

// The embossed look works on the image's shape: every opaque pixel that is not white.
QImage Silhouette(const QImage& image, const QColor& colour) {
    QImage shape = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < shape.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(shape.scanLine(y));
        for (int x = 0; x < shape.width(); ++x) {
            // Example: a pixel with alpha 200 and colour 0x808080 takes the given colour; a pure
            // white pixel, or one with alpha below 128, becomes fully transparent.
            const bool inShape = qAlpha(line[x]) >= 128 && (line[x] & 0xFFFFFF) != 0xFFFFFF;
            line[x] = inShape ? colour.rgba() : 0;
        }
    }
    return shape;
}

}  // namespace

PainterSurface::PainterSurface(QImage& face, const QWidget& window)
    : m_window(window), m_painter(&face) {
    m_painter.setFont(window.font());
}

QRect PainterSurface::ClientRect() const { return m_window.rect(); }

void PainterSurface::DrawFrameControl(const QRect& rc, bool pushed) {
    const QPalette& palette = m_window.palette();
    // qDrawWinButton draws a bevelled button, sunken when pushed, filled with the palette's Button
    // brush.
    qDrawWinButton(&m_painter, rc, palette, pushed, &palette.brush(QPalette::Button));
}

void PainterSurface::Rectangle(const QRect& rc) {
    m_painter.save();
    m_painter.setPen(Qt::black);
    m_painter.setBrush(Qt::white);
    // A one-pixel pen strokes one pixel beyond the rectangle's right and bottom.
    m_painter.drawRect(rc.adjusted(0, 0, -1, -1));
    m_painter.restore();
}

void PainterSurface::HorizontalLine(int x0, int x1, int y, const QColor& colour) {
    if (x1 <= x0) return;
    m_painter.save();
    m_painter.setPen(colour);
    // drawLine includes both end points, so the last pixel is x1 - 1: for x0 = 2 and x1 = 5 it
    // sets pixels 2, 3 and 4.
    m_painter.drawLine(x0, y, x1 - 1, y);
    m_painter.restore();
}

void PainterSurface::DrawStateIcon(const QIcon& icon, const QRect& rc, bool disabled) {
    if (icon.isNull()) return;
    // The pixmap is asked for at the rectangle's size and the window's pixel ratio, then drawn
    // into rc.
    DrawImage(icon.pixmap(rc.size(), m_window.devicePixelRatioF()).toImage(), rc, disabled);
}

void PainterSurface::DrawStateBitmap(const QPixmap& bitmap, const QRect& rc, bool disabled) {
    if (bitmap.isNull()) return;
    DrawImage(bitmap.toImage(), rc, disabled);
}

void PainterSurface::DrawImage(const QImage& image, const QRect& rc, bool disabled) {
    if (!disabled) {
        m_painter.drawImage(rc, image);
        return;
    }
    const QPalette& palette = m_window.palette();
    m_painter.drawImage(rc.translated(1, 1), Silhouette(image, palette.color(QPalette::Light)));
    m_painter.drawImage(rc, Silhouette(image, palette.color(QPalette::Dark)));
}

void PainterSurface::DrawStatePrefixText(const QString& text, const QPoint& at, bool disabled) {
    // The box is as large as the text with "&" counted, and TextDontClip keeps the underlined
    // rendering from being cut off.
    const QRect box(at, TextExtent(text));
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic | Qt::TextDontClip;
    const QPalette& palette = m_window.palette();
    m_painter.save();
    if (disabled) {
        m_painter.setPen(palette.color(QPalette::Light));
        m_painter.drawText(box.translated(1, 1), flags, text);
        m_painter.setPen(palette.color(QPalette::Dark));
    } else {
        m_painter.setPen(palette.color(QPalette::ButtonText));
    }
    m_painter.drawText(box, flags, text);
    m_painter.restore();
}

QSize PainterSurface::TextExtent(const QString& text) const {
    const QFontMetrics metrics(m_window.font());
    return {metrics.horizontalAdvance(text), metrics.height()};
}

void PainterSurface::DrawFocusRect(const QRect& rc) {
    // A rectangle with right < left or bottom < top draws nothing.
    if (rc.isEmpty()) return;
    // Every other pixel of the outline, each exactly once, so a second call restores it.
    QPolygon dots;
    auto dot = [&dots](int x, int y) {
        // Only pixels where x + y is even. Example: for rc from (0,0) to (3,2), the dots are
        // (0,0), (2,0), (0,2), (2,2) and (3,1).
        if (((x + y) & 1) == 0) dots << QPoint(x, y);
    };
    for (int x = rc.left(); x <= rc.right(); ++x) {
        dot(x, rc.top());
        // For a one-row rectangle the bottom row is the top row; visiting it twice would invert
        // each dot back.
        if (rc.bottom() != rc.top()) dot(x, rc.bottom());
    }
    // The corners belong to the top and bottom rows, so the side columns skip those rows.
    for (int y = rc.top() + 1; y < rc.bottom(); ++y) {
        dot(rc.left(), y);
        if (rc.right() != rc.left()) dot(rc.right(), y);
    }
    m_painter.save();
    // NotDestination inverts the pixels underneath and ignores the pen colour.
    m_painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    m_painter.setPen(Qt::black);
    m_painter.drawPoints(dots);
    m_painter.restore();
}
