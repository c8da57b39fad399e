#pragma once

#include <QJsonValue>
#include <QString>
#include <utility>
#include <vector>

#include "operations/SessionUser.h"

// A JSON object's fields in the order they are printed.
using JsonFields = std::vector<std::pair<QString, QJsonValue>>;

// Where the command line reports: the message list's lines on standard output, exactly as the
// window shows them, or one JSON object per line with --json. A box's text goes to standard
// error (with --json: an object of its own), since a script reads standard output.
class CliOutput : public MessageSink {
public:
    CliOutput(const ClockService& clock, bool json) : m_clock(clock), m_json(json) {}

    bool Json() const { return m_json; }
    void AppendMessage(const QString& text) override;
    void Box(const QString& text);
    void Question(const QString& text, bool answer);
    // A line of the command line's own, such as the production line's count; not an operation's.
    void Note(const QString& text, const JsonFields& fields);
    // A word to the person at the line, on standard error; no operation's message.
    void Prompt(const QString& text) { Print(stderr, text); }
    // Only with --json: an object as it stands.
    void Object(const JsonFields& fields);

private:
    void Print(FILE* stream, const QString& text);
    JsonFields Timed() const;

    const ClockService& m_clock;
    bool m_json;
};

// Questions become flags: a question is answered "Да" only where the command line said so.
class CliBoxes : public MessageBoxService {
public:
    explicit CliBoxes(CliOutput& output) : m_output(output) {}
    void AnswerYes(bool yes) { m_yes = yes; }
    int Shown() const { return m_shown; }

    void Show(QWidget*, const QString&, const QString& text) override;
    bool AskYesNo(QWidget*, const QString&, const QString& text) override;

private:
    CliOutput& m_output;
    bool m_yes = false;
    int m_shown = 0;
};

// The file a Save As dialog would ask for is the one the command line names. An existing file
// is replaced only with --overwrite, as the window replaces one only after asking.
class CliFiles : public FileDialogService {
public:
    explicit CliFiles(CliOutput& output) : m_output(output) {}
    void Name(const QString& path, bool overwrite) {
        m_path = path;
        m_overwrite = overwrite;
    }
    std::optional<QString> Ask(QWidget*, const FileDialogRequest& request) override;

private:
    CliOutput& m_output;
    QString m_path;
    bool m_overwrite = false;
};

class NoWaitCursor : public WaitCursorService {
public:
    void Begin() override {}
    void Restore() override {}
    void End() override {}
};
