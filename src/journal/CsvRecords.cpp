/*
 * Writes and reads comma-separated records in UTF-8. FormatCsvRecord quotes only fields that need
 * it and ends each record with CR LF. ParseCsvRecords runs a scanner over the bytes one record at
 * a time and keeps the line each record began on. Parsing stops at the first fault but keeps the
 * records read before it, along with the fault and the line where the faulty record began.
 */
#include "journal/CsvRecords.h"

#include <QStringDecoder>

namespace {

// Tested on the QString, before encoding; a comma, a quote or either line-break character forces
// quotes.
bool NeedsQuotes(const QString& field) {
    for (const QChar c : field)
        if (c == u',' || c == u'"' || c == u'\r' || c == u'\n') return true;
    return false;
}

// Walks the text one record at a time, counting lines so a fault can be placed.
class CsvScanner {
public:
    explicit CsvScanner(QByteArrayView text) : m_text(text) {}

    bool AtEnd() const { return m_pos >= m_text.size(); }
    int Line() const { return m_line; }

    // The next record, or the fault that stops it.
    std::optional<QStringList> Next(QString& fault) {
        QStringList fields;
        for (;;) {
            QByteArray raw;
            if (!Field(raw, fault)) return std::nullopt;
            // Each field is decoded on its own, so a malformed UTF-8 sequence is placed in its
            // record and cannot run on into the next field.
            QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            QString field = decoder(raw);
            if (decoder.hasError()) {
                fault = QStringLiteral("поле не в кодировке UTF-8");
                return std::nullopt;
            }
            fields << std::move(field);
            // Text that ends after a comma still gives a last, empty field: "a," yields two
            // fields.
            if (AtEnd()) return fields;
            const char c = m_text[m_pos];
            if (c == ',') {
                ++m_pos;
                continue;
            }
            if (EndOfLine()) return fields;
            // Bare stops only at a comma, a line end or the end of the text, so this fault follows
            // only a closing quote: "ab"c fails here.
            fault = QStringLiteral("лишние символы после поля в кавычках");
            return std::nullopt;
        }
    }

private:
    // Consumes CR LF or LF; false (and nothing consumed) elsewhere.
    bool EndOfLine() {
        qsizetype at = m_pos;
        if (at < m_text.size() && m_text[at] == '\r') ++at;
        if (at >= m_text.size() || m_text[at] != '\n') return false;
        m_pos = at + 1;
        ++m_line;
        return true;
    }

    bool Field(QByteArray& raw, QString& fault) {
        // A field that starts with anything but a quote, empty fields included, is read bare.
        if (AtEnd() || m_text[m_pos] != '"') return Bare(raw, fault);
        ++m_pos;
        for (;;) {
            if (AtEnd()) {
                fault = QStringLiteral("кавычка не закрыта");
                return false;
            }
            const char c = m_text[m_pos++];
            if (c == '"') {
                // A doubled quote inside quotes keeps a single quote; a lone quote closes the
                // field.
                if (AtEnd() || m_text[m_pos] != '"') return true;
                ++m_pos;
            } else if (c == '\n') {
                // Line breaks inside quotes still count, so later records keep their true line
                // numbers.
                ++m_line;
            }
            raw += c;
        }
    }

    bool Bare(QByteArray& raw, QString& fault) {
        while (!AtEnd()) {
            const char c = m_text[m_pos];
            // CR LF ends a bare field, but a CR without an LF after it is a fault.
            if (c == ',' || c == '\n' || (c == '\r' && m_pos + 1 < m_text.size() &&
                                          m_text[m_pos + 1] == '\n'))
                return true;
            if (c == '"' || c == '\r') {
                fault = c == '"' ? QStringLiteral("кавычка внутри поля без кавычек")
                                 : QStringLiteral("возврат каретки внутри поля без кавычек");
                return false;
            }
            raw += c;
            ++m_pos;
        }
        return true;
    }

    QByteArrayView m_text;
    qsizetype m_pos = 0;
    int m_line = 1;
};

}  // namespace

QByteArray FormatCsvRecord(const QStringList& fields) {
    QByteArray record;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0) record += ',';
        const QByteArray field = fields[i].toUtf8();
        if (!NeedsQuotes(fields[i])) {
            record += field;
            continue;
        }
        record += '"';
        // The quotes are doubled on the UTF-8 copy: a"b becomes "a""b".
        record += QByteArray(field).replace('"', "\"\"");
        record += '"';
    }
    record += "\r\n";
    return record;
}

CsvRecords ParseCsvRecords(QByteArrayView text) {
    CsvRecords result;
    CsvScanner scanner(text);
    // After a record's final line break the scanner is at the end, so a trailing line break adds
    // no empty record and empty text gives no records.
    while (!scanner.AtEnd()) {
        const int line = scanner.Line();
        QString fault;
        std::optional<QStringList> fields = scanner.Next(fault);
        if (!fields) {
            // The line where the record began, which differs from the fault's own line when a
            // quoted field spans lines.
            result.faultLine = line;
            result.fault = fault;
            break;
        }
        result.records.push_back({*std::move(fields), line});
    }
    return result;
}
