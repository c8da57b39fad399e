#pragma once

#include <QIcon>
#include <QPointer>
#include <QString>

#include "ImageButton.h"
#include "MessageList.h"
#include "operations/DeviceSession.h"
#include "operations/FileFields.h"
#include "platform/Dialog.h"
#include "platform/MessageSink.h"

// The main window: the two file fields, the device operations, the message list, the menu
// and the window menu with enhanced mode.
class MainDialog : public Dialog, public MessageSink, public FileFields {
    Q_OBJECT
public:
    explicit MainDialog(Services& services, QWidget* parent = nullptr);
    ~MainDialog() override;

    // Message list
    void AppendMessage(const QString& text) override;
    void ShowLastMessage();

    // Window-menu commands
    void ToggleEnhancedMode();
    void ShowAbout();

    // Device operations: the session does the work, the window lends it the fields
    void UpdateDevice();
    void ReadDeviceSettings();
    void ReadDeviceProgram();
    void AutoProgram();

    // File fields
    void BrowseProgramFile();
    void BrowseSettingsFile();
    void ClearProgramFile();
    void ClearSettingsFile();
    void OnProgramFileChanged();
    void OnProgramFileDone();
    void OnSettingsFileChanged();

    // Menu commands
    void ShowHelp();
    void OpenFuseDialog();
    void OpenProgrammerSettings();
    void OpenAutoProgSettings();
    void OpenProgrammerChoice();
    // The caption names the programmer the working directory is set up for.
    void ShowProgrammerInUse();
    void OpenJournal();
    void DoNothing();
    void CheckChipErase(CommandUI& ui);

    // The programmer the operations and the fuse dialog run.
    const DeviceProgrammer& Programmer() const { return m_session.Programmer(); }

    // The file fields, as the operations read and set them.
    QString ProgramFile() const override { return m_programFile; }
    QString SettingsFile() const override { return m_settingsFile; }
    void SetProgramFile(const QString& path) override;
    void SetSettingsFile(const QString& path) override;

    MessageList m_messageList;
    // Where the programmer dialog's helpers are: beside the program, installed or built.
    QString m_toolsDir;
    QString m_programFile;
    QString m_settingsFile;
    int m_initFuses = 0;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;

private:
    ImageButton m_browseSettingsButton;
    ImageButton m_browseProgramButton;
    ImageButton m_clearProgramButton;
    ImageButton m_clearSettingsButton;
    bool m_programFileTyped = false;  // typed since it was last described
    QIcon m_icon;
    DeviceSession m_session;
    QPointer<QWidget> m_journalWindow;  // one at a time; it deletes itself when closed
};
