#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The device operations a journal row can name, by their names in the file.
enum class JournalOperation {
    Update,
    ReadSettings,
    ReadProgram,
    AutoProgram,
    FuseRead,
    FuseWrite,
    ChipErase,
};

QString JournalOperationName(JournalOperation operation);

// One device operation as the journal keeps it: what ran, with which programmer, on which files
// (with their SHA-256 and, for a program, its descriptor), how it ended and what it said.
struct JournalRow {
    QString startedUtc;  // YYYY-MM-DDTHH:MM:SSZ
    QString endedUtc;
    QString operation;
    QString programmer;  // "simulator", or the avrdude programmer id and port
    QString programFile;
    QString programSha256;
    QString programVersion;
    QString programDate;
    QString plant;
    QString settingsFile;
    QString settingsSha256;
    QString result;    // "ok" or "failed"
    QString messages;  // every line and box text, joined by " | "

    // The fields in the journal's column order.
    QStringList Fields() const;
    // Nothing unless `fields` holds exactly one field per column.
    static std::optional<JournalRow> FromFields(const QStringList& fields);
};

// The header names, in column order.
const QStringList& JournalColumns();

// The journal's time format.
QString JournalTime(const class QDateTime& utc);
