/*
 * Maps journal rows to and from CSV fields through one table that pairs each column name with a
 * member pointer, so the header, the row's fields and their parsing cannot disagree on order; it
 * also gives operations their names in the file and formats times.
 */
#include "journal/JournalRow.h"

#include <QDateTime>
#include <array>

namespace {

// Every column once, in file order; the header, Fields and FromFields all walk this table.
constexpr std::array kColumns = {
    std::pair{"started_utc", &JournalRow::startedUtc},
    std::pair{"ended_utc", &JournalRow::endedUtc},
    std::pair{"operation", &JournalRow::operation},
    std::pair{"programmer", &JournalRow::programmer},
    std::pair{"program_file", &JournalRow::programFile},
    std::pair{"program_sha256", &JournalRow::programSha256},
    std::pair{"program_version", &JournalRow::programVersion},
    std::pair{"program_date", &JournalRow::programDate},
    std::pair{"plant", &JournalRow::plant},
    std::pair{"settings_file", &JournalRow::settingsFile},
    std::pair{"settings_sha256", &JournalRow::settingsSha256},
    std::pair{"result", &JournalRow::result},
    std::pair{"messages", &JournalRow::messages},
};

}  // namespace

QString JournalOperationName(JournalOperation operation) {
    switch (operation) {
        case JournalOperation::Update:
            return QStringLiteral("update");
        case JournalOperation::ReadSettings:
            return QStringLiteral("read-settings");
        case JournalOperation::ReadProgram:
            return QStringLiteral("read-program");
        case JournalOperation::AutoProgram:
            return QStringLiteral("auto-program");
        case JournalOperation::FuseRead:
            return QStringLiteral("fuse-read");
        case JournalOperation::FuseWrite:
            return QStringLiteral("fuse-write");
        case JournalOperation::ChipErase:
            return QStringLiteral("chip-erase");
    }
    // A value outside the enumerators, such as one cast from an integer, gets an empty name.
    return {};
}

QStringList JournalRow::Fields() const {
    QStringList fields;
    // Walks kColumns in order, reading each member through its pointer, so the 13 fields come out
    // in the header's order.
    for (const auto& [name, member] : kColumns) fields << this->*member;
    return fields;
}

std::optional<JournalRow> JournalRow::FromFields(const QStringList& fields) {
    // A list one field short or long is refused whole rather than filled partly; ParseJournal
    // turns the refusal into its fault naming both counts.
    if (fields.size() != qsizetype(kColumns.size())) return std::nullopt;
    JournalRow row;
    for (std::size_t i = 0; i < kColumns.size(); ++i)
        row.*kColumns[i].second = fields[qsizetype(i)];
    return row;
}

const QStringList& JournalColumns() {
    // Built on the first call and kept, so every caller gets a reference to one list, which
    // ParseJournal compares against the first record.
    static const QStringList columns = [] {
        QStringList names;
        for (const auto& [name, member] : kColumns) names << QString::fromLatin1(name);
        return names;
    }();
    return columns;
}

QString JournalTime(const QDateTime& utc) {
    // Converted to UTC first: 15:04:05 local time at UTC+3 is written as 12:04:05Z.
    return utc.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
}
