/*
 * Builds Qt widgets from control templates and reads or sets their text without the caller knowing
 * the widget type. CreateControl picks a widget by kind and turns the style flags into widget
 * settings. Kinds not handled in the switch get a bare QWidget. The text helpers test the widget's
 * type and act on the first one that matches. A widget that matches none of them gives empty text
 * and ignores new text.
 */
#include "ControlFactory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "DropDownList.h"
#include "OwnerDrawButton.h"
#include "ResourceBitmaps.h"

bool IsTabStop(ControlKind kind) {
    switch (kind) {
        case ControlKind::Static:
        case ControlKind::StaticBitmap:
        case ControlKind::GroupBox:
            return false;
        default:
            return true;
    }
}

QWidget* CreateControl(const ControlTemplate& control, QWidget* parent) {
    switch (control.kind) {
        case ControlKind::Edit:
            return new QLineEdit(control.text, parent);
        case ControlKind::Static: {
            // A static shows its text as it stands, also when the text came from a file.
            auto* label = new QLabel(control.text, parent);
            // Text with markup such as "<b>" is shown literally instead of being rendered.
            label->setTextFormat(Qt::PlainText);
            // Without CS_MULTILINE, the label stays on one line with Qt's default alignment.
            if (control.styles & CS_MULTILINE) {
                label->setWordWrap(true);
                label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            }
            return label;
        }
        case ControlKind::StaticBitmap: {
            auto* label = new QLabel(parent);
            const QPixmap bitmap = LoadResourceBitmap(control.resourceId);
            // A bitmap that fails to load leaves an empty label instead of failing the dialog.
            if (!bitmap.isNull()) label->setPixmap(bitmap);
            return label;
        }
        case ControlKind::PushButton:
        case ControlKind::OwnerDrawButton: {
            // The owner-draw button takes no text from the template.
            QPushButton* button = control.kind == ControlKind::OwnerDrawButton
                                      ? new OwnerDrawButton(parent)
                                      : new QPushButton(control.text, parent);
            // With autoDefault off, taking focus does not make a button the default; only
            // CS_DEFAULT_BUTTON does.
            button->setAutoDefault(false);
            button->setDefault(control.styles & CS_DEFAULT_BUTTON);
            return button;
        }
        case ControlKind::CheckBox: {
            auto* box = new QCheckBox(control.text, parent);
            box->setChecked(control.styles & CS_CHECKED);
            return box;
        }
        case ControlKind::DropDownList: {
            auto* combo = new DropDownList(parent);
            combo->addItems(control.items);
            // The items are loaded, but nothing starts selected.
            combo->setCurrentIndex(-1);
            return combo;
        }
        case ControlKind::ListBox: {
            auto* list = new QListWidget(parent);
            if (control.styles & CS_NO_SELECTION)
                list->setSelectionMode(QAbstractItemView::NoSelection);
            // Without CS_VSCROLL the bar is always off, even when the items overflow; the same
            // holds for CS_HSCROLL below.
            list->setVerticalScrollBarPolicy(
                (control.styles & CS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
            list->setHorizontalScrollBarPolicy(
                (control.styles & CS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
            // The frame is removed unless CS_BORDER is set.
            if (!(control.styles & CS_BORDER)) list->setFrameShape(QFrame::NoFrame);
            return list;
        }
        case ControlKind::GroupBox:
            return new QGroupBox(control.text, parent);
    }
    // Reached only for a kind value that none of the cases name.
    return new QWidget(parent);
}

QString WidgetText(const QWidget* widget) {
    if (auto* edit = qobject_cast<const QLineEdit*>(widget)) return edit->text();
    // Covers push, owner-draw and check box buttons.
    if (auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
    if (auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
    if (auto* box = qobject_cast<const QGroupBox*>(widget)) return box->title();
    // Gives the current item's text, which is empty while the index is -1, as it is right after
    // creation.
    if (auto* combo = qobject_cast<const QComboBox*>(widget)) return combo->currentText();
    return {};
}

// Combo boxes and list widgets match none of the tests below, so text sent to them is dropped.
void SetWidgetText(QWidget* widget, const QString& text) {
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        edit->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(text);
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(text);
    } else if (auto* box = qobject_cast<QGroupBox*>(widget)) {
        box->setTitle(text);
    }
}
