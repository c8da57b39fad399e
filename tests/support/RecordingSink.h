#pragma once

#include <QStringList>

#include "platform/MessageSink.h"

// A message list that only records its lines.
class RecordingSink : public MessageSink {
public:
    void AppendMessage(const QString& text) override { lines << text; }
    QStringList lines;
};
