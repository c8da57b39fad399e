#pragma once

#include "Services.h"

// The program's implementations of the platform services (the process launcher lives with
// the programmer console, which it shows).

class QtMessageBox : public MessageBoxService {
public:
    void Show(QWidget* owner, const QString& caption, const QString& text) override;
    bool AskYesNo(QWidget* owner, const QString& caption, const QString& text) override;
};

class QtFileDialog : public FileDialogService {
public:
    std::optional<QString> Ask(QWidget* owner, const FileDialogRequest& request) override;
};

class QtWaitCursor : public WaitCursorService {
public:
    void Begin() override;
    void Restore() override;
    void End() override;

private:
    int m_depth = 0;
};

class QtClock : public ClockService {
public:
    QDateTime NowUtc() const override;
};

class QtSleep : public SleepService {
public:
    void Sleep(int milliseconds) override;
};

// An INI file read and written with QSettings; sections are groups. The program's profile is
// the file of the organisation "Vostar" and the application's name.
class QtProfile : public ProfileService {
public:
    QtProfile();
    explicit QtProfile(QString file);

    int GetInt(const QString& section, const QString& name, int defaultValue) const override;
    QString GetString(const QString& section, const QString& name,
                      const QString& defaultValue) const override;
    bool WriteValues(const QString& section, const std::vector<ProfileValue>& values) override;

private:
    QString m_file;
};

// This platform is of the NT-like class.
class QtOsVersion : public OsVersionService {
public:
    std::optional<unsigned> PlatformId() const override;
};

// Opens a help topic in the help viewer next to the program, as a process of its own, so the
// viewer stays open when the main window closes.
class QtHelpViewer : public HelpViewerService {
public:
    bool ShowTopic(const QString& location) override;
};

// Turns the filter of a file dialog ("description|pattern|...") into Qt's form.
QString QtFilterFromDialogFilter(const QString& filter);
