#pragma once

#include <QObject>

class QWidget;

// While it lives, no window of the application takes user input (keys, clicks, wheel, drags and
// drops, input methods, shortcuts, context menus, the close box) except the window it lets
// through and whatever belongs to it: its children and every popup or menu whose parent chain
// leads to it. The others keep repainting.
class InputBlocker : public QObject {
public:
    InputBlocker();
    ~InputBlocker() override;

    // The window that keeps taking input; none at first.
    void LetThrough(const QWidget* window) { m_open = window; }

    bool eventFilter(QObject* target, QEvent* event) override;

private:
    bool BelongsToOpen(const QObject* target) const;

    const QWidget* m_open = nullptr;
};
