#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "fuses/FuseSet.h"
#include "operations/FileFields.h"
#include "operations/OperationJournal.h"
#include "operations/RunReport.h"
#include "operations/SessionUser.h"
#include "programmer/DeviceProgrammer.h"

// The device work: every operation on the controller, from the update to the fuse write. It
// holds no window: it is given the user to talk to, the programmer and the services it needs, so
// the main window, the fuse dialog and a front end without windows start the same work.
class DeviceSession {
public:
    DeviceSession(const SessionUser& user, const DeviceProgrammer& programmer, ClockService& clock,
                  SleepService& sleep, ProfileService& profile)
        : m_said(user.lines, user.boxes),
          m_user{m_said, m_said, user.files, user.waitCursor, user.owner},
          m_programmer(programmer),
          m_clock(clock),
          m_sleep(sleep),
          m_profile(profile) {}
    // The user it talks to passes through a member of its own.
    DeviceSession(const DeviceSession&) = delete;
    DeviceSession& operator=(const DeviceSession&) = delete;

    const DeviceProgrammer& Programmer() const { return m_programmer; }
    DeviceProgrammer& Programmer() { return m_programmer; }

    // Saves the settings into a file the user names, programs the fuses, the program and the
    // boot-lock bits, and writes the settings back; the first failed run ends it. True when
    // every step was done.
    bool UpdateDevice(FileFields& fields);
    // Reads the settings into a file the user names, which becomes the settings file once the
    // read succeeded; true when it did.
    bool ReadDeviceSettings(FileFields& fields);
    // Reads the program into a file the user names, which then becomes the program file and is
    // described; true when the read succeeded. A failed read leaves the field as it was.
    bool ReadDeviceProgram(FileFields& fields);
    // Fuses, flash, EEPROM and lock bits, each when the stored profile or a filled field asks;
    // true when it ran and every step succeeded.
    bool AutoProgram(const FileFields& fields);
    // Tells the user what the program file at `path` carries.
    void DescribeProgram(const QString& path) const;

    // Lists the fuses and gives `current` changed by the listing; nothing when the read failed,
    // which a box has said.
    std::optional<FuseSet> ReadFuses(const FuseSet& current);
    // Whether the user agrees to the chip erase the fuse write begins with; boxes never read
    // from the controller are said to be written as they stand.
    bool AgreesToFuseWriteErase(bool boxesReadFromController);
    // Writes the fuses, reads them back and says in a box whether the controller holds what was
    // written; true when it does.
    bool WriteFuses(const FuseSet& fuses);
    // Erases the chip: its program, and its settings unless EESAVE is programmed; true when the
    // erase succeeded.
    bool EraseChip();

    // Every operation that ran (not one the user cancelled before any run) appends a row to
    // the journal in the working directory when it ends. This is the row of the last one, also
    // when the journal could not take it.
    const std::optional<JournalRow>& LastJournalRow() const { return m_lastJournalRow; }

private:
    JournalEntry StartJournal(JournalOperation operation);
    // The fuse listing taken into a copy of `current`, for a read or a write's check; nothing
    // when it failed, which a box has said.
    std::optional<FuseSet> ListFuses(const FuseSet& current, JournalEntry& journal);
    bool HoldsWrittenFuses(const FuseSet& written, JournalEntry& journal);
    // Appends the row; a journal that cannot take it is told once per program run, in a box.
    void FinishJournal(JournalRow&& row);
    // The UTC time of day that begins a progress or success line.
    QString TimeStamp() const;
    // A progress or success line: the UTC time of day, a blank, the text.
    QString Stamped(const QString& text) const;
    // Asks, in a Save As dialog, for the file a run will write. Nothing when the user cancels,
    // or when that file, the programmer's directory or one of `alsoPassed` cannot be passed to
    // the programmer whole (a box says so).
    std::optional<QString> AskFileToWrite(const FileDialogRequest& request,
                                          const QStringList& alsoPassed = {});
    bool Report(const ProcessOutcome& outcome, FailureReport policy) const {
        return ReportRun(m_user, outcome, policy);
    }
    void Line(const QString& text) const { m_user.lines.AppendMessage(text); }

    SaidRecorder m_said;
    SessionUser m_user;
    DeviceProgrammer m_programmer;
    ClockService& m_clock;
    SleepService& m_sleep;
    ProfileService& m_profile;
    std::optional<JournalRow> m_lastJournalRow;
};
