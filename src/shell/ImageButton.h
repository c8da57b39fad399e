#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

#include "platform/ControlObject.h"
#include "platform/OwnerDrawButton.h"

// An owner-drawn push button showing a small image, an icon or a bitmap with a disabled
// variant, and its window text. It owns its images. Bound to its button by data exchange.
class ImageButton : public ControlObject, public OwnerDrawHandler {
public:
    ImageButton() = default;
    ~ImageButton() override;
    ImageButton(const ImageButton&) = delete;
    ImageButton& operator=(const ImageButton&) = delete;

    // A null icon clears the icon and keeps the size and bitmap.
    void SetIcon(const QIcon& icon, int width, int height);
    // Drawn when no icon is set; the disabled bitmap replaces the normal one while disabled.
    void SetBitmap(const QPixmap& bitmap, const QPixmap& disabledBitmap, int width, int height);
    // Fixed positions in client coordinates instead of the computed layout; -1 centres.
    void SetExplicitLayout(int imageX, int imageY, int textX, int textY);
    void SetCornerMark(bool show, const QColor& colour);
    void SetDrawBorder(bool draw);

    void DrawItem(DrawingSurface& surface, const DrawItemInfo& info) override;

protected:
    void OnAttach(QWidget* widget) override;

private:
    OwnerDrawButton* Button() const;
    void Redraw();
    bool HasImage() const { return !m_imageBitmap.isNull() || !m_imageIcon.isNull(); }
    void DrawCornerMark(DrawingSurface& surface, const QRect& rc, int offset) const;
    void DrawImage(DrawingSurface& surface, const QRect& rc, int offset, bool disabled,
                   bool hasText) const;
    void DrawText(DrawingSurface& surface, const QString& text, int offset, bool disabled) const;
    void DrawFocus(DrawingSurface& surface, const QRect& rc) const;

    bool m_autoLayout = true;
    // -1 centres, so an explicit layout never set still draws sensibly.
    int m_imageX = -1;
    int m_imageY = -1;
    int m_textX = -1;
    int m_textY = -1;
    int m_imageMargin = 4;
    int m_imageTextGap = 8;
    QIcon m_imageIcon;
    QPixmap m_imageBitmap;
    QPixmap m_imageBitmapDisabled;
    int m_imageWidth = 0;
    int m_imageHeight = 0;
    bool m_showCornerMark = false;
    QColor m_cornerMarkColor;
    bool m_drawBorder = false;
    unsigned m_lastState = 0;
};
