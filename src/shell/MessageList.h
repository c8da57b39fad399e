#pragma once

#include <QString>

#include "platform/ControlObject.h"

class QListWidget;

// The main window's message list: a list box that keeps every line, keeps its newest line in
// view and paints its background grey.
class MessageList : public ControlObject {
public:
    static constexpr unsigned kBackground = 0xC0C0C0;

    void AddString(const QString& text);
    int GetCount() const;
    QString GetText(int index) const;
    // Makes the line current, which brings it into view; -1 leaves the list where it is.
    void SetCurSel(int index);

protected:
    void OnAttach(QWidget* widget) override;

private:
    QListWidget* List() const;
};
