#pragma once

#include <QPushButton>
#include <QRect>

class DrawingSurface;

// Owner-draw item actions and states, with the values the drawing code compares.
enum OwnerDrawAction : unsigned { ODA_DRAWENTIRE = 0x1, ODA_SELECT = 0x2, ODA_FOCUS = 0x4 };
enum OwnerDrawState : unsigned { ODS_SELECTED = 0x1, ODS_DISABLED = 0x4, ODS_FOCUS = 0x10 };

struct DrawItemInfo {
    unsigned itemAction = ODA_DRAWENTIRE;
    unsigned itemState = 0;
    QRect rcItem;
};

// Draws an owner-drawn button; the control object bound to the button implements it.
class OwnerDrawHandler {
public:
    virtual ~OwnerDrawHandler() = default;
    virtual void DrawItem(DrawingSurface& surface, const DrawItemInfo& info) = 0;
};

// A push button whose face is drawn by its handler, never by the style.
class OwnerDrawButton : public QPushButton {
    Q_OBJECT
public:
    explicit OwnerDrawButton(QWidget* parent = nullptr);
    ~OwnerDrawButton() override;

    void SetDrawHandler(OwnerDrawHandler* handler);
    OwnerDrawHandler* DrawHandler() const { return m_handler; }

private:
    OwnerDrawHandler* m_handler = nullptr;
};
