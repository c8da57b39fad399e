#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "journal/JournalRow.h"

// The journal's file name, in the working directory.
inline constexpr char kJournalFileName[] = "journal.csv";

// Appends `row` to the journal at `path`, creating it with its header when there is none: one
// write to a file opened for appending, under an exclusive lock, then flushed to disk, so rows
// of two processes never mix. A file that is not a journal (another header, or a last line cut
// off) is left exactly as it was. Nothing on success; otherwise what went wrong, naming the file.
std::optional<QString> AppendJournalRow(const QString& path, const JournalRow& row);

struct JournalContents {
    std::vector<JournalRow> rows;  // in file order, up to the first fault
    // When not every line could be read: the line from which on the file could not, and why.
    std::optional<int> faultLine;
    QString fault;
};

// Reads the journal at `path` as far as it can. A missing file is an empty journal.
JournalContents ReadJournal(const QString& path);
// The same, from the journal's bytes.
JournalContents ParseJournal(QByteArrayView text);
