#pragma once

#include <QString>

#include "DialogTemplate.h"

class QWidget;

// The widget that stands for a template's control, before it is placed and wired.
QWidget* CreateControl(const ControlTemplate& control, QWidget* parent);

// Edits, buttons, check boxes, lists and drop-down lists take the focus; static texts,
// bitmaps and group boxes do not.
bool IsTabStop(ControlKind kind);

// The text a control shows, for every kind of control that has one.
QString WidgetText(const QWidget* widget);
void SetWidgetText(QWidget* widget, const QString& text);
