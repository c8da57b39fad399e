#pragma once

#include <QImage>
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

// A push button whose face is drawn by its handler, never by the style. The face is kept
// between paints, as a window's device context keeps its pixels: the handler redraws it whole
// when something it shows changed, and only touches the focus rectangle when the focus moved.
class OwnerDrawButton : public QPushButton {
    Q_OBJECT
public:
    explicit OwnerDrawButton(QWidget* parent = nullptr);
    ~OwnerDrawButton() override;

    void SetDrawHandler(OwnerDrawHandler* handler);
    OwnerDrawHandler* DrawHandler() const { return m_handler; }

    // Has the whole face drawn anew at the next paint; erase clears it to the button colour first.
    void Invalidate(bool erase);
    // The face as last drawn.
    const QImage& Face() const { return m_face; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    unsigned CurrentState() const;
    void UpdateFace();
    void Draw(unsigned action, unsigned state);

    OwnerDrawHandler* m_handler = nullptr;
    QImage m_face;
    bool m_faceValid = false;
    bool m_erase = false;
    unsigned m_drawnState = 0;
    QString m_drawnText;
};
