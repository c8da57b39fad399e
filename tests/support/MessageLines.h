#pragma once

#include <QStringList>

#include "shell/MessageList.h"

// Every line of the main window's message list, first to last.
inline QStringList MessageLines(const MessageList& list) {
    QStringList lines;
    for (int i = 0; i < list.GetCount(); ++i) lines << list.GetText(i);
    return lines;
}
