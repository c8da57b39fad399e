#pragma once

#include <QByteArray>
#include <optional>

class QIODevice;

// Reads lines until one begins with the descriptor record's start, or the file ends, and
// gives the line read last, without its line end (LF or CR LF) and cut after the characters
// the description uses. Memory stays bounded however long the file or its lines are.
// Nothing when the device fails to read.
std::optional<QByteArray> FindDescriptorRecordLine(QIODevice& file);
