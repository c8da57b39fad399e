/*
 * Declares the QPainter-backed drawing surface that an owner-drawn button hands to its handler for
 * one draw. It holds a reference to the button for the palette, font and client rectangle, and a
 * painter that stays open on the face image while the surface lives.
 */
#pragma once

#include <QImage>
#include <QPainter>

#include "platform/DrawingSurface.h"

class QWidget;

// Draws on a button's retained face with the colours and font of the button's window.
class PainterSurface : public DrawingSurface {
public:
    PainterSurface(QImage& face, const QWidget& window);

    QRect ClientRect() const override;
    void DrawFrameControl(const QRect& rc, bool pushed) override;
    void Rectangle(const QRect& rc) override;
    void HorizontalLine(int x0, int x1, int y, const QColor& colour) override;
    void DrawStateIcon(const QIcon& icon, const QRect& rc, bool disabled) override;
    void DrawStateBitmap(const QPixmap& bitmap, const QRect& rc, bool disabled) override;
    void DrawStatePrefixText(const QString& text, const QPoint& at, bool disabled) override;
    QSize TextExtent(const QString& text) const override;
    void DrawFocusRect(const QRect& rc) override;

private:
    void DrawImage(const QImage& image, const QRect& rc, bool disabled);

    const QWidget& m_window;
    QPainter m_painter;
};
