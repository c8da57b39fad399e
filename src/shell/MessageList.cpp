#include "MessageList.h"

#include <QListWidget>

QListWidget* MessageList::List() const { return qobject_cast<QListWidget*>(Widget()); }

void MessageList::OnAttach(QWidget* widget) {
    auto* list = qobject_cast<QListWidget*>(widget);
    if (!list) return;
    // The whole client area is filled grey before the lines are drawn, and the lines are
    // drawn on that grey.
    QPalette palette = list->palette();
    palette.setColor(QPalette::Base, QColor::fromRgb(kBackground));
    palette.setColor(QPalette::Window, QColor::fromRgb(kBackground));
    list->setPalette(palette);
    list->viewport()->setAutoFillBackground(true);
}

void MessageList::AddString(const QString& text) {
    QListWidget* list = List();
    if (!list) return;
    list->addItem(text);
    // A failed step's line must not stay hidden above the lines that followed it.
    list->scrollToBottom();
}

int MessageList::GetCount() const {
    QListWidget* list = List();
    return list ? list->count() : 0;
}

QString MessageList::GetText(int index) const {
    QListWidget* list = List();
    QListWidgetItem* item = list ? list->item(index) : nullptr;
    return item ? item->text() : QString();
}

void MessageList::SetCurSel(int index) {
    QListWidget* list = List();
    if (!list || index < 0 || index >= list->count()) return;
    list->setCurrentRow(index);
    list->scrollToItem(list->item(index));
}
