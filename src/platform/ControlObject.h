#pragma once

#include <QPointer>
#include <QWidget>

// A control class bound to a dialog's control by data exchange, as a window is subclassed:
// the object adds behaviour to the widget that the template made.
class ControlObject {
public:
    virtual ~ControlObject() = default;

    void Attach(QWidget* widget) {
        m_widget = widget;
        OnAttach(widget);
    }
    QWidget* Widget() const { return m_widget; }
    bool IsAttached() const { return m_widget != nullptr; }

protected:
    virtual void OnAttach(QWidget*) {}

private:
    QPointer<QWidget> m_widget;
};
