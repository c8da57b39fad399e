#pragma once

#include <QMap>
#include <QPair>
#include <deque>
#include <functional>
#include <vector>

#include "platform/Services.h"

// Scripted stand-ins for the platform services. A test queues what the user or the
// platform answers and afterwards checks what was asked.

struct ShownMessage {
    QWidget* owner;
    QString caption;
    QString text;
};

class FakeMessageBox : public MessageBoxService {
public:
    void Show(QWidget* owner, const QString& caption, const QString& text) override;
    QStringList ShownTexts() const;  // the texts of the plain boxes, in order
    // Takes the next queued answer; an empty queue answers with the default, "Нет".
    bool AskYesNo(QWidget* owner, const QString& caption, const QString& text) override;
    void AnswerYes() { answers.push_back(true); }
    void AnswerNo() { answers.push_back(false); }

    std::vector<ShownMessage> shown;
    std::vector<ShownMessage> asked;  // the questions, apart from the plain boxes
    std::deque<bool> answers;
};

class FakeFileDialog : public FileDialogService {
public:
    std::optional<QString> Ask(QWidget* owner, const FileDialogRequest& request) override;
    void Choose(const QString& path) { answers.push_back(path.isNull() ? QString("") : path); }
    void Cancel() { answers.push_back(QString()); }

    std::deque<QString> answers;  // a null entry, or an empty queue, answers with a cancel
    std::vector<FileDialogRequest> asked;
};

class FakeWaitCursor : public WaitCursorService {
public:
    void Begin() override { calls.push_back("begin"); }
    void Restore() override { calls.push_back("restore"); }
    void End() override { calls.push_back("end"); }
    QStringList calls;
};

class FakeClock : public ClockService {
public:
    QDateTime NowUtc() const override;
    // Each call returns the current value, then moves it on by `step` seconds.
    mutable QDateTime now = QDateTime(QDate(2026, 12, 12), QTime(10, 15, 30), Qt::UTC);
    int step = 0;
};

class FakeSleep : public SleepService {
public:
    void Sleep(int milliseconds) override { pauses.push_back(milliseconds); }
    std::vector<int> pauses;
};

class FakeProfile : public ProfileService {
public:
    int GetInt(const QString& section, const QString& name, int defaultValue) const override;
    QString GetString(const QString& section, const QString& name,
                      const QString& defaultValue) const override;
    bool WriteValues(const QString& section, const std::vector<ProfileValue>& written) override;

    QMap<QPair<QString, QString>, QString> values;
    bool failWrites = false;
};

class FakeOsVersion : public OsVersionService {
public:
    std::optional<unsigned> PlatformId() const override { return platform; }
    std::optional<unsigned> platform = VER_PLATFORM_WIN32_NT;
};

class FakeProcessLauncher : public ProcessLauncher {
public:
    ProcessOutcome Run(QWidget* owner, const ProcessRequest& request) override;
    // Queued outcomes; an empty queue answers with a started run that exits with 0.
    void Exit(std::uint32_t code) { outcomes.push_back({true, code}); }
    void FailToStart() { outcomes.push_back({false, 0}); }

    std::deque<ProcessOutcome> outcomes;
    std::vector<ProcessRequest> requests;
    // The window each run's console belongs to.
    std::vector<QWidget*> owners;
    std::function<void(const ProcessRequest&)> onRun;  // runs before the outcome is given
};

class FakeHelpViewer : public HelpViewerService {
public:
    bool ShowTopic(const QString& location) override {
        shown.push_back(location);
        return available;
    }
    QStringList shown;
    bool available = true;
};

// All fakes together, handed out as the Services bundle.
struct FakeServices {
    FakeMessageBox messageBox;
    FakeFileDialog fileDialog;
    FakeWaitCursor waitCursor;
    FakeClock clock;
    FakeSleep sleep;
    FakeProfile profile;
    FakeOsVersion osVersion;
    FakeProcessLauncher processLauncher;
    FakeHelpViewer helpViewer;

    Services Bundle() {
        return Services{messageBox, fileDialog, waitCursor,      clock,     sleep,
                        profile,    osVersion,  processLauncher, helpViewer};
    }
};
