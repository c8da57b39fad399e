#include "programmer/InputBlocker.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace {

bool IsMouseInput(const QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
            return true;
        default:
            return false;
    }
}

bool IsUserInput(const QEvent* event) {
    if (IsMouseInput(event)) return true;
    switch (event->type()) {
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::NonClientAreaMouseMove:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        case QEvent::ContextMenu:
        case QEvent::InputMethod:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::NativeGesture:
        case QEvent::Gesture:
            return true;
        case QEvent::Close:  // the window manager's close box, not our own close calls
            return event->spontaneous();
        default:
            return false;
    }
}

// Input reaches a platform window first; the widget it is for comes from the widget's own window.
const QObject* WidgetOf(const QObject* target) {
    const auto* window = qobject_cast<const QWindow*>(target);
    if (!window) return target;
    for (const QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->windowHandle() == window) return widget;
    }
    return target;
}

}  // namespace

InputBlocker::InputBlocker() { qApp->installEventFilter(this); }

InputBlocker::~InputBlocker() { qApp->removeEventFilter(this); }

bool InputBlocker::eventFilter(QObject* target, QEvent* event) {
    if (!IsUserInput(event) || BelongsToOpen(WidgetOf(target))) return false;
    // An open menu takes every click, wherever it lands, so that a click elsewhere closes it;
    // the platform window hands the click on to the menu, whose widget is judged by itself.
    if (IsMouseInput(event) && qobject_cast<QWindow*>(target) &&
        BelongsToOpen(QApplication::activePopupWidget()))
        return false;
    event->ignore();  // a close box then leaves its window open, a drop is refused
    return true;
}

bool InputBlocker::BelongsToOpen(const QObject* target) const {
    if (!m_open) return false;
    for (const QObject* object = target; object; object = object->parent()) {
        if (object == m_open) return true;
    }
    return false;
}
