/*
 * Shared parts of DeviceSession: stamped lines, the checked Save As choice, the program
 * description, and the journal. StartJournal gives each operation an entry whose finishing calls
 * FinishJournal, which keeps the row and appends it to the journal file in the working directory.
 */
#include "operations/DeviceSession.h"

#include <exception>

#include "journal/JournalFile.h"
#include "operations/DescribeProgramFile.h"
#include "programmer/PathCheck.h"

QString DeviceSession::TimeStamp() const {
    // From the injected clock, so the stamp follows whatever clock service the session was given.
    return m_clock.NowUtc().toString(QStringLiteral("HH:mm:ss"));
}

QString DeviceSession::Stamped(const QString& text) const {
    return TimeStamp() + QLatin1Char(' ') + text;
}

std::optional<QString> DeviceSession::AskFileToWrite(const FileDialogRequest& request,
                                                     const QStringList& alsoPassed) {
    const std::optional<QString> chosen = m_user.ChooseFile(request);
    if (!chosen) return std::nullopt;
    const std::optional<QString> refusal =
        UnpassablePathMessage(QStringList{m_programmer.Directory(), *chosen} + alsoPassed);
    if (!refusal) return chosen;
    m_user.Show(*refusal);
    return std::nullopt;
}

JournalEntry DeviceSession::StartJournal(JournalOperation operation) {
    // The entry records through m_said, which m_user's lines and boxes pass through, and its
    // callback holds this, so the session must outlive the entry.
    return JournalEntry(operation, JournalProgrammerName(m_programmer.Directory()), m_said,
                        [this](JournalRow&& row) { FinishJournal(std::move(row)); });
}

void DeviceSession::FinishJournal(JournalRow&& row) {
    // Once per program run: the window's session and the fuse dialog's share it.
    static bool told = false;
    // Kept before the append, so LastJournalRow holds it even when the file refuses it.
    m_lastJournalRow = std::move(row);
    const std::optional<QString> problem =
        AppendJournalRow(QString::fromLatin1(kJournalFileName), *m_lastJournalRow);
    // No box while a failed command unwinds: its own box comes first, and the next operation
    // tells of the journal.
    if (!problem || told || std::uncaught_exceptions() > 0) return;
    told = true;
    m_user.Show(*problem + QStringLiteral(" Операция выполнена как обычно; журнал будет "
                                          "дописываться, когда запись станет возможной."));
}

void DeviceSession::DescribeProgram(const QString& path) const {
    DescribeProgramFile(m_user, path);
}
