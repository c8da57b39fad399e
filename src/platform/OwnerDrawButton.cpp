/*
 * Keeps a retained image of the button's face and has the handler draw onto it only when something
 * changed; each paint event brings the face up to date and then copies it to the screen.
 * UpdateFace compares the current selected, disabled and focus bits with those last drawn. When
 * only the focus moved, it asks for a focus draw. When only the pushed state changed on unchanged
 * content, it asks for a select draw. Otherwise the whole face is drawn. Invalidate, a new
 * handler, and font or palette changes mark the face stale and ask for an erase.
 */
#include "platform/OwnerDrawButton.h"

#include <QEvent>
#include <QPainter>

#include "platform/PainterSurface.h"

OwnerDrawButton::OwnerDrawButton(QWidget* parent) : QPushButton(parent) {}

OwnerDrawButton::~OwnerDrawButton() = default;

void OwnerDrawButton::SetDrawHandler(OwnerDrawHandler* handler) {
    m_handler = handler;
    // A new handler has drawn nothing yet, the focus rectangle included.
    m_drawnState = 0;
    Invalidate(true);
}

void OwnerDrawButton::Invalidate(bool erase) {
    m_faceValid = false;
    // The erase request adds up until UpdateFace uses it, so a later Invalidate(false) does not
    // cancel an earlier Invalidate(true).
    m_erase = m_erase || erase;
    update();
}

void OwnerDrawButton::paintEvent(QPaintEvent*) {
    UpdateFace();
    QPainter painter(this);
    painter.drawImage(0, 0, m_face);
}

void OwnerDrawButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) {
        Invalidate(true);
    }
    QPushButton::changeEvent(event);
}

unsigned OwnerDrawButton::CurrentState() const {
    return (isDown() ? ODS_SELECTED : 0u) | (isEnabled() ? 0u : ODS_DISABLED) |
           (hasFocus() ? ODS_FOCUS : 0u);
}

void OwnerDrawButton::UpdateFace() {
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    // A resize, or a new device pixel ratio, starts a fresh image filled with the button colour,
    // and the old face no longer counts as drawn.
    if (m_face.size() != pixels) {
        m_face = QImage(pixels, QImage::Format_RGB32);
        m_face.setDevicePixelRatio(ratio);
        m_face.fill(palette().color(QPalette::Button));
        m_faceValid = false;
    }
    const unsigned state = CurrentState();
    const unsigned changed = state ^ m_drawnState;
    // The focus moves first, as the platform reports it before the repaint it causes; this
    // keeps the handler's memory of the focus rectangle in step with the face.
    if (changed & ODS_FOCUS) Draw(ODA_FOCUS, state);
    const bool sameContent = m_faceValid && text() == m_drawnText;
    if (sameContent && !(changed & ~ODS_FOCUS)) return;
    if (m_erase) m_face.fill(palette().color(QPalette::Button));
    m_erase = false;
    // Example: the state goes from 0 to ODS_SELECTED with the same text, so changed is 0x1 and
    // this is ODA_SELECT; if ODS_DISABLED changed too (0x5), the whole face is drawn.
    Draw(sameContent && (changed & ~ODS_FOCUS) == ODS_SELECTED ? ODA_SELECT : ODA_DRAWENTIRE,
         state);
    m_faceValid = true;
    m_drawnText = text();
}

void OwnerDrawButton::Draw(unsigned action, unsigned state) {
    if (m_handler) {
        PainterSurface surface(m_face, *this);
        m_handler->DrawItem(surface, DrawItemInfo{action, state, rect()});
    }
    // Recorded even without a handler, so the next UpdateFace compares against this state.
    m_drawnState = state;
}
