// The bytes of "journal.csv", read as the journal window reads it.
#include <QByteArrayView>
#include <cstddef>
#include <cstdint>

#include "journal/CsvRecords.h"
#include "journal/JournalFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView text(reinterpret_cast<const char*>(data), qsizetype(size));
    const CsvRecords records = ParseCsvRecords(text);
    // Lines only grow, and a fault lies at or after the last good record's line.
    int previous = 0;
    for (const CsvRecord& record : records.records) {
        if (record.line <= previous || record.fields.isEmpty()) __builtin_trap();
        previous = record.line;
    }
    if (records.faultLine && (*records.faultLine <= previous || records.fault.isEmpty()))
        __builtin_trap();
    // Whatever was read, written again, reads back the same.
    QByteArray written;
    for (const CsvRecord& record : records.records) written += FormatCsvRecord(record.fields);
    const CsvRecords again = ParseCsvRecords(written);
    if (again.faultLine || again.records.size() != records.records.size()) __builtin_trap();
    for (std::size_t i = 0; i < again.records.size(); ++i)
        if (again.records[i].fields != records.records[i].fields) __builtin_trap();

    const JournalContents journal = ParseJournal(text);
    if (journal.rows.size() > records.records.size()) __builtin_trap();
    return 0;
}
