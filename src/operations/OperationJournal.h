#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

#include "journal/JournalRow.h"
#include "platform/MessageSink.h"
#include "platform/Services.h"

// Passes every line and box on to the user's own list and boxes and, while an operation runs,
// keeps their texts for its journal row.
class SaidRecorder : public MessageSink, public MessageBoxService {
public:
    SaidRecorder(MessageSink& lines, MessageBoxService& boxes) : m_lines(lines), m_boxes(boxes) {}

    void AppendMessage(const QString& text) override;
    void Show(QWidget* owner, const QString& caption, const QString& text) override;
    bool AskYesNo(QWidget* owner, const QString& caption, const QString& text) override;

    void Begin();
    // Stops keeping; what was said since Begin, joined by " | ".
    QString End();
    // A text the user saw some other way, such as a failed command's box.
    void Note(const QString& text);

private:
    MessageSink& m_lines;
    MessageBoxService& m_boxes;
    bool m_keeping = false;
    QStringList m_said;
};

// One operation's journal row, filled while it runs and handed to `finish` when it goes out of
// scope, also when a failed command leaves it by an exception; a cancelled operation has none.
class JournalEntry {
public:
    using Finish = std::function<void(JournalRow&&)>;
    // Its times are the system's: the session's clock stamps the lines the user sees.
    JournalEntry(JournalOperation operation, const QString& programmer, SaidRecorder& said,
                 Finish finish);
    ~JournalEntry();
    JournalEntry(const JournalEntry&) = delete;
    JournalEntry& operator=(const JournalEntry&) = delete;

    // The program file as the operation uses it: its path, SHA-256 and descriptor, taken now.
    void UsesProgram(const QString& path);
    // A program file the operation never got to (a read that failed).
    void NamesProgram(const QString& path);
    // The settings file with its content as it is now.
    void UsesSettings(const QString& path);
    // A settings file whose content the operation never got to (a read that failed).
    void NamesSettings(const QString& path);
    void Succeeded() { m_row.result = QStringLiteral("ok"); }
    // The user stopped the operation before anything ran: no row.
    void Cancel() { m_cancelled = true; }
    // Keeps a failed command's text in the row and gives the command back to throw.
    template <typename Error>
    const Error& Noted(const Error& error) {
        m_said.Note(error.Text());
        return error;
    }

private:
    JournalRow m_row;
    SaidRecorder& m_said;
    Finish m_finish;
    bool m_cancelled = false;
};

// How the journal names the programmer in `directory`: "simulator", or the avrdude programmer
// and port of the bridge's avreal.conf there.
QString JournalProgrammerName(const QString& directory);
