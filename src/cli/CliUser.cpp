/*
 * Turns the command line's reports into plain text lines or, with --json, into one compact JSON
 * object per line that starts with the current UTC time, and stands in for message boxes and file
 * dialogs. AppendMessage, Box, Question and Note each build a field list that starts with "time"
 * and hand it to Object, which writes the members in list order. Without JSON they print the bare
 * text, with boxes and questions going to standard error. CliBoxes counts the boxes shown and
 * answers every question with its one preset flag, and CliFiles gives the named path to every
 * dialog, checking it first for Save As.
 */
#include "cli/CliUser.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <cstdio>

// Adds the line feed itself and writes the UTF-8 bytes directly, so the text reaches the stream
// unchanged.
void CliOutput::Print(FILE* stream, const QString& text) {
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
    // A script or a line's display reads each line as it comes.
    std::fflush(stream);
}

namespace {

// One value as JSON text: Qt writes objects with their keys sorted, so values are written alone.
QString JsonText(const QJsonValue& value) {
    // Wraps the value in a one-element array and strips the brackets, so "a" becomes ["a"] and
    // then "a". Keys go through here too, so they get the same quoting and escaping.
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

}  // namespace

// Every object starts with this field, since the callers append their own fields after it.
JsonFields CliOutput::Timed() const {
    return {{QStringLiteral("time"), m_clock.NowUtc().toString(Qt::ISODate)}};
}

void CliOutput::Object(const JsonFields& fields) {
    // Without --json nothing is written here; the callers print their plain text themselves.
    if (!m_json) return;
    QStringList members;
    // Members are written in the list's order; a key given twice is written twice, since nothing
    // merges duplicates.
    for (const auto& [key, value] : fields) members << JsonText(key) + u':' + JsonText(value);
    Print(stdout, u'{' + members.join(u',') + u'}');
}

void CliOutput::AppendMessage(const QString& text) {
    if (!m_json) return Print(stdout, text);
    JsonFields object = Timed();
    object.emplace_back(QStringLiteral("line"), text);
    Object(object);
}

void CliOutput::Box(const QString& text) {
    if (!m_json) return Print(stderr, text);
    JsonFields object = Timed();
    object.emplace_back(QStringLiteral("box"), text);
    Object(object);
}

void CliOutput::Question(const QString& text, bool answer) {
    const QString said = answer ? QStringLiteral("Да") : QStringLiteral("Нет");
    // In plain mode the question and the flag's answer share one line on standard error.
    if (!m_json) return Print(stderr, text + QStringLiteral(" — ответ: ") + said);
    JsonFields object = Timed();
    object.emplace_back(QStringLiteral("question"), text);
    object.emplace_back(QStringLiteral("answer"), answer);
    Object(object);
}

void CliOutput::Note(const QString& text, const JsonFields& fields) {
    if (!m_json) return Print(stdout, text);
    JsonFields object = Timed();
    // Only the given fields follow "time"; the plain text is not part of the JSON object.
    object.insert(object.end(), fields.begin(), fields.end());
    Object(object);
}

void CliBoxes::Show(QWidget*, const QString&, const QString& text) {
    ++m_shown;
    m_output.Box(text);
}

bool CliBoxes::AskYesNo(QWidget*, const QString&, const QString& text) {
    m_output.Question(text, m_yes);
    return m_yes;
}

std::optional<QString> CliFiles::Ask(QWidget*, const FileDialogRequest& request) {
    // Only a Save As request is checked; every other kind gets the named path as it is, even when
    // it is empty.
    if (request.kind != FileDialogKind::SaveAs) return m_path;
    const QFileInfo target(m_path);
    // A directory is refused before the existence check, so --overwrite never makes a directory a
    // target.
    if (target.isDir()) {
        m_output.Box(QStringLiteral("\"%1\" — каталог, а не файл.").arg(m_path));
        return std::nullopt;
    }
    if (target.exists() && !m_overwrite) {
        m_output.Box(QStringLiteral("Файл \"%1\" уже существует; чтобы заменить его, добавьте "
                                    "--overwrite.")
                         .arg(m_path));
        return std::nullopt;
    }
    return m_path;
}
