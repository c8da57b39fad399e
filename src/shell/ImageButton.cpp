#include "shell/ImageButton.h"

#include <algorithm>

#include "platform/DrawingSurface.h"

namespace {

// -1 stands for "centred in the client area"; halving shifts, so odd space goes below and right.
int Centred(int position, int clientExtent, int size) {
    return position == -1 ? (clientExtent - size) >> 1 : position;
}

}  // namespace

ImageButton::~ImageButton() {
    // The button may outlive this object; it must not call back into it.
    if (OwnerDrawButton* button = Button(); button && button->DrawHandler() == this) {
        button->SetDrawHandler(nullptr);
    }
}

void ImageButton::OnAttach(QWidget* widget) {
    if (auto* button = qobject_cast<OwnerDrawButton*>(widget)) button->SetDrawHandler(this);
}

OwnerDrawButton* ImageButton::Button() const { return qobject_cast<OwnerDrawButton*>(Widget()); }

void ImageButton::Redraw() {
    if (OwnerDrawButton* button = Button()) button->Invalidate(true);
}

void ImageButton::SetIcon(const QIcon& icon, int width, int height) {
    m_imageIcon = icon;
    if (!icon.isNull()) {
        m_imageWidth = width;
        m_imageHeight = height;
        m_imageBitmap = QPixmap();
    }
    // Also when the icon was cleared, so the face never shows an image the button no longer has.
    Redraw();
}

void ImageButton::SetBitmap(const QPixmap& bitmap, const QPixmap& disabledBitmap, int width,
                            int height) {
    m_imageBitmap = bitmap;
    m_imageBitmapDisabled = disabledBitmap;
    m_imageWidth = width;
    m_imageHeight = height;
    Redraw();
}

void ImageButton::SetExplicitLayout(int imageX, int imageY, int textX, int textY) {
    m_autoLayout = false;
    m_imageX = imageX;
    m_imageY = imageY;
    m_textX = textX;
    m_textY = textY;
    Redraw();
}

void ImageButton::SetCornerMark(bool show, const QColor& colour) {
    m_showCornerMark = show;
    m_cornerMarkColor = colour;
    Redraw();
}

void ImageButton::SetDrawBorder(bool draw) {
    m_drawBorder = draw;
    Redraw();
}

void ImageButton::DrawItem(DrawingSurface& surface, const DrawItemInfo& info) {
    const unsigned state = info.itemState;
    // Held down, the face is drawn pushed and its content one pixel right and down.
    const int offset = (state & ODS_SELECTED) ? 1 : 0;
    const bool disabled = state & ODS_DISABLED;
    const bool focusOnly = info.itemAction == ODA_FOCUS;
    QRect rc = info.rcItem;
    if (m_drawBorder) rc.adjust(1, 1, -1, -1);

    if (!focusOnly) {
        if (m_drawBorder) surface.Rectangle(info.rcItem);
        surface.DrawFrameControl(rc, offset != 0);
        if (m_showCornerMark) DrawCornerMark(surface, rc, offset);
        QString text;
        if (Button()) text = Button()->text();
        if (HasImage()) DrawImage(surface, rc, offset, disabled, !text.isEmpty());
        if (!text.isEmpty()) DrawText(surface, text, offset, disabled);
    }

    // The focus rectangle inverts, so it is drawn on a fresh face or to toggle it on the old one.
    const bool focusChanged = (state ^ m_lastState) & ODS_FOCUS;
    if (!disabled && (focusChanged || (!focusOnly && (state & ODS_FOCUS)))) DrawFocus(surface, rc);
    m_lastState = state;
}

void ImageButton::DrawCornerMark(DrawingSurface& surface, const QRect& rc, int offset) const {
    // A right-angled triangle, 7 pixels on each side, in the top-left corner.
    const int x0 = rc.left() + offset + 1;
    for (int k = 0; k < 7; ++k) {
        surface.HorizontalLine(x0, x0 + 7 - k, rc.top() + offset + 1 + k, m_cornerMarkColor);
    }
}

void ImageButton::DrawImage(DrawingSurface& surface, const QRect& rc, int offset, bool disabled,
                            bool hasText) const {
    const QRect client = surface.ClientRect();
    int x = m_imageX;
    int y = m_imageY;
    if (m_autoLayout) {
        x = hasText ? m_imageMargin + rc.left() : -1;
        y = -1;
    }
    x = Centred(x, client.width(), m_imageWidth) + offset;
    y = Centred(y, client.height(), m_imageHeight) + offset;
    const QRect at(x, y, m_imageWidth, m_imageHeight);
    if (!m_imageIcon.isNull()) {
        surface.DrawStateIcon(m_imageIcon, at, disabled);
    } else {
        surface.DrawStateBitmap(disabled ? m_imageBitmapDisabled : m_imageBitmap, at, disabled);
    }
}

void ImageButton::DrawText(DrawingSurface& surface, const QString& text, int offset,
                           bool disabled) const {
    const QRect client = surface.ClientRect();
    const QSize extent = surface.TextExtent(text);
    int x = m_textX;
    int y = m_textY;
    if (m_autoLayout) {
        x = -1;
        y = -1;
        if (HasImage()) {
            // Centred in the space right of the image, never starting left of it.
            const int start = m_imageMargin + m_imageWidth + m_imageTextGap;
            x = start + (std::max(0, client.width() - start - extent.width()) >> 1);
        }
    }
    const bool centredY = y == -1;
    x = Centred(x, client.width(), extent.width()) + offset;
    // Centred text looks better one pixel higher.
    y = Centred(y, client.height(), extent.height()) + offset - (centredY ? 1 : 0);
    surface.DrawStatePrefixText(text, QPoint(x, y), disabled);
}

void ImageButton::DrawFocus(DrawingSurface& surface, const QRect& rc) const {
    // Small faces get a smaller inset, at most 3 pixels.
    const int smaller = std::min(rc.width(), rc.height());
    const int inset = (smaller & ~3) > 12 ? 3 : smaller >> 2;
    surface.DrawFocusRect(rc.adjusted(inset, inset, -inset, -inset));
}
