#pragma once

#include <QIcon>
#include <QString>

#include "ImageButton.h"
#include "MessageList.h"
#include "platform/Dialog.h"
#include "platform/MessageSink.h"
#include "programmer/DeviceProgrammer.h"

// The main window: the two file fields, the device operations, the message list, the menu
// and the window menu with enhanced mode.
class MainDialog : public Dialog, public MessageSink {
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

    // Device operations, one file each in operations/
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
    void DoNothing();
    void CheckChipErase(CommandUI& ui);

    // The programmer the operations and the fuse dialog run.
    const DeviceProgrammer& Programmer() const { return m_programmer; }

    MessageList m_messageList;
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
    int m_autoProgFuses = 0;
    int m_autoProgLocks = 0;
    bool m_programFileTyped = false;  // typed since it was last described
    QIcon m_icon;
    DeviceProgrammer m_programmer;
};
