#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

class QWidget;

// The platform services the dialogs use. Each is an interface with a Qt implementation
// for the program (QtServices) and a scripted fake for the tests.

class MessageBoxService {
public:
    virtual ~MessageBoxService() = default;
    // A box with the text alone and one OK button; returns when the user closes it.
    virtual void Show(QWidget* owner, const QString& caption, const QString& text) = 0;
    // A question with the buttons "Да" and "Нет", "Нет" the default (also for Esc and the close
    // box), so a hasty Enter never starts what is asked about; true for "Да".
    virtual bool AskYesNo(QWidget* owner, const QString& caption, const QString& text) = 0;
};

// Common file dialog flags, with the values the dialogs pass.
enum FileDialogFlag : unsigned {
    OFN_OVERWRITEPROMPT = 0x2,
    OFN_HIDEREADONLY = 0x4,
    OFN_PATHMUSTEXIST = 0x800,
    OFN_FILEMUSTEXIST = 0x1000,
    OFN_ENABLESIZING = 0x800000,
};

enum class FileDialogKind { Open, SaveAs };

struct FileDialogRequest {
    FileDialogKind kind = FileDialogKind::Open;
    QString defaultExtension;  // as the dialog names it, e.g. "*.hex"
    QString initialName;
    unsigned flags = 0;
    QString filter;  // "description|pattern|" pairs, ending in "|"
};

class FileDialogService {
public:
    virtual ~FileDialogService() = default;
    // The chosen full path, or nothing when the user cancelled.
    virtual std::optional<QString> Ask(QWidget* owner, const FileDialogRequest& request) = 0;
};

class WaitCursorService {
public:
    virtual ~WaitCursorService() = default;
    virtual void Begin() = 0;
    virtual void Restore() = 0;
    virtual void End() = 0;
};

class ClockService {
public:
    virtual ~ClockService() = default;
    virtual QDateTime NowUtc() const = 0;
};

class SleepService {
public:
    virtual ~SleepService() = default;
    virtual void Sleep(int milliseconds) = 0;
};

// One value for the profile: its name and its text (a number is written in decimal).
struct ProfileValue {
    QString name;
    QString text;
};

// Per-user key-value store addressed by section and value name.
class ProfileService {
public:
    virtual ~ProfileService() = default;
    virtual int GetInt(const QString& section, const QString& name, int defaultValue) const = 0;
    virtual QString GetString(const QString& section, const QString& name,
                              const QString& defaultValue) const = 0;
    // Stores a dialog's values in one go. False when the store did not take every one of them;
    // the store then holds what it held before.
    virtual bool WriteValues(const QString& section, const std::vector<ProfileValue>& values) = 0;
};

// Platform ids as the version call reports them.
enum PlatformId : unsigned {
    VER_PLATFORM_WIN32s = 0,
    VER_PLATFORM_WIN32_WINDOWS = 1,
    VER_PLATFORM_WIN32_NT = 2,
};

class OsVersionService {
public:
    virtual ~OsVersionService() = default;
    // The platform id, or nothing when the version call failed.
    virtual std::optional<unsigned> PlatformId() const = 0;
};

enum class ProcessWindow { Shown, Hidden };

struct ProcessRequest {
    QString commandLine;  // the line as composed, for the console title and the logs of tests
    QString program;      // the executable to start (a resolved path)
    QStringList arguments;
    ProcessWindow window = ProcessWindow::Shown;
};

// How a run that started came to its end.
enum class ProcessEnd {
    Exited,     // the programmer ended by itself: exitCode is its own
    Aborted,    // the launcher ended it: the console's abort, or qor ending
    Signalled,  // a signal from elsewhere ended it
};

struct ProcessOutcome {
    bool started = false;  // false: nothing ran, there is no exit code
    // Aborted and signalled runs give 128 + the signal number, so they never pass as success;
    // `end` tells them apart from a programmer that returned that code itself.
    std::uint32_t exitCode = 0;
    ProcessEnd end = ProcessEnd::Exited;
    int signal = 0;  // the signal that ended an aborted or signalled run
};

class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;
    // Starts the process without standard input and waits for it without a time-out.
    virtual ProcessOutcome Run(QWidget* owner, const ProcessRequest& request) = 0;
};

class HelpViewerService {
public:
    virtual ~HelpViewerService() = default;
    // Opens "file::topic" in a viewer that the caller does not own; false when no viewer
    // could be started.
    virtual bool ShowTopic(const QString& location) = 0;
};

// What a dialog is given to reach the platform.
struct Services {
    MessageBoxService& messageBox;
    FileDialogService& fileDialog;
    WaitCursorService& waitCursor;
    ClockService& clock;
    SleepService& sleep;
    ProfileService& profile;
    OsVersionService& osVersion;
    ProcessLauncher& processLauncher;
    HelpViewerService& helpViewer;
};
