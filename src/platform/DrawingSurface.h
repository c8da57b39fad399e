#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

// The drawing calls an owner-drawn control makes on its button's device context.
// Rectangles and points are in pixels of the button's client area.
class DrawingSurface {
public:
    virtual ~DrawingSurface() = default;

    virtual QRect ClientRect() const = 0;

    // A push-button face filling `rc`: raised, or sunken while held down.
    virtual void DrawFrameControl(const QRect& rc, bool pushed) = 0;
    // A one-pixel black outline just inside `rc`, filled with the device context's white brush.
    virtual void Rectangle(const QRect& rc) = 0;
    // The pixels x0 <= x < x1 of row y; nothing when x1 <= x0.
    virtual void HorizontalLine(int x0, int x1, int y, const QColor& colour) = 0;

    // An image scaled into `rc`; disabled draws the platform's embossed look instead.
    virtual void DrawStateIcon(const QIcon& icon, const QRect& rc, bool disabled) = 0;
    virtual void DrawStateBitmap(const QPixmap& bitmap, const QRect& rc, bool disabled) = 0;
    // Text with its top-left corner at `at`; "&" underlines the next character.
    virtual void DrawStatePrefixText(const QString& text, const QPoint& at, bool disabled) = 0;
    // The size of the text as it stands, "&" included.
    virtual QSize TextExtent(const QString& text) const = 0;

    // A dotted rectangle drawn by inverting, so drawing it twice removes it.
    virtual void DrawFocusRect(const QRect& rc) = 0;
};
