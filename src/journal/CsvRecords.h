#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// RFC 4180 text: fields separated by commas, a field holding a comma, a double quote or a line
// break enclosed in double quotes with its quotes doubled, records ended by CR LF.

// One record, ready to append: every field quoted where it must be, CR LF at the end.
QByteArray FormatCsvRecord(const QStringList& fields);

struct CsvRecord {
    QStringList fields;
    int line = 0;  // the line of the text it begins on, from 1
};

struct CsvRecords {
    std::vector<CsvRecord> records;  // every record before the first fault
    // Where the text stops being read: the line the faulty record begins on, and what is wrong.
    std::optional<int> faultLine;
    QString fault;
};

// Reads records until the text ends or one is malformed (a stray quote, text after a closing
// quote, a quote never closed, a field that is not UTF-8). A bare LF also ends a record, so a
// file edited by hand still reads.
CsvRecords ParseCsvRecords(QByteArrayView text);
