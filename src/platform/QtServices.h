#pragma once

#include "platform/CoreServices.h"

// The program's implementations of the platform services that need widgets (the process
// launcher lives with the programmer console, which it shows); the rest are in CoreServices.h.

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

// Opens a help topic in the help viewer next to the program, as a process of its own, so the
// viewer stays open when the main window closes.
class QtHelpViewer : public HelpViewerService {
public:
    bool ShowTopic(const QString& location) override;
};

// Turns the filter of a file dialog ("description|pattern|...") into Qt's form.
QString QtFilterFromDialogFilter(const QString& filter);
