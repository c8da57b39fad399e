#pragma once

#include <QCoreApplication>
#include <QString>
#include <optional>

#include "platform/MessageSink.h"
#include "platform/Services.h"

// How the device work reaches the person it is done for, through the platform's services only:
// the message list, boxes and questions, file choices and the wait cursor. `owner` is the window
// they belong to; the session hands it on and never looks into it.
struct SessionUser {
    MessageSink& lines;
    MessageBoxService& boxes;
    FileDialogService& files;
    WaitCursorService& waitCursor;
    QWidget* owner;

    // Boxes carry the application's name as their caption.
    void Show(const QString& text) const { boxes.Show(owner, Caption(), text); }
    bool AskYesNo(const QString& text) const { return boxes.AskYesNo(owner, Caption(), text); }
    std::optional<QString> ChooseFile(const FileDialogRequest& request) const {
        return files.Ask(owner, request);
    }
    static QString Caption() { return QCoreApplication::applicationName(); }
};
