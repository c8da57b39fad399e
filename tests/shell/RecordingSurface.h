#pragma once

#include <QStringList>

#include "platform/DrawingSurface.h"

// Keeps each drawing call as a line of text, so a test can compare the whole sequence.
// Text is measured as 6 pixels a character and 13 pixels high.
class RecordingSurface : public DrawingSurface {
public:
    explicit RecordingSurface(QSize client) : m_client(QPoint(0, 0), client) {}

    QRect ClientRect() const override { return m_client; }
    void DrawFrameControl(const QRect& rc, bool pushed) override;
    void Rectangle(const QRect& rc) override;
    void HorizontalLine(int x0, int x1, int y, const QColor& colour) override;
    void DrawStateIcon(const QIcon& icon, const QRect& rc, bool disabled) override;
    void DrawStateBitmap(const QPixmap& bitmap, const QRect& rc, bool disabled) override;
    void DrawStatePrefixText(const QString& text, const QPoint& at, bool disabled) override;
    QSize TextExtent(const QString& text) const override;
    void DrawFocusRect(const QRect& rc) override;

    QStringList calls;

private:
    QRect m_client;
};

// "x,y wxh", as the calls are recorded.
QString Geometry(const QRect& rc);
