#include "DropDownList.h"

#include <QAbstractItemView>
#include <QScrollBar>
#include <QStyleOptionMenuItem>

void DropDownList::showPopup() {
    // Measured at each opening, as the style draws an entry of the opened list (a menu item):
    // the list's own size hint does not look at the text.
    QAbstractItemView* list = view();
    const QFontMetrics metrics(list->font());
    int width = 0;
    for (int row = 0; row < count(); ++row) {
        QStyleOptionMenuItem option;
        option.initFrom(list);
        option.menuItemType = QStyleOptionMenuItem::Normal;
        option.text = itemText(row);
        const QSize text(metrics.horizontalAdvance(option.text), metrics.height());
        width = std::max(
            width, style()->sizeFromContents(QStyle::CT_MenuItem, &option, text, this).width());
    }
    width += 2 * list->frameWidth();
    if (count() > maxVisibleItems()) width += list->verticalScrollBar()->sizeHint().width();
    list->setMinimumWidth(width);
    QComboBox::showPopup();
}
