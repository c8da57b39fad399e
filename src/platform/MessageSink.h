#pragma once

#include <QString>

// Where operations report: the main window's message list.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    // Appends one line, unchanged, at the end of the list.
    virtual void AppendMessage(const QString& text) = 0;
};
