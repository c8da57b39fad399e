#include "operations/FileDialogs.h"
#include "res/ResourceIds.h"
#include "shell/MainDialog.h"

// The program and settings file fields: browse, type, clear. Writing the members into the
// controls never reaches the edit-change handlers (the exchange locks them out), so each
// handler sets exactly the buttons it names.

void MainDialog::BrowseProgramFile() {
    const std::optional<QString> chosen =
        GetServices().fileDialog.Ask(this, ProgramFileOpenRequest(m_programFile));
    if (!chosen) return;
    m_programFile = *chosen;
    UpdateData(false);
    EnableControl(IDC_UPDATE_DEVICE, true);
    EnableControl(IDC_CLEAR_PROGRAM, true);
    m_session.DescribeProgram(m_programFile);
    ShowLastMessage();
}

void MainDialog::OnProgramFileChanged() {
    UpdateData(true);
    EnableControl(IDC_UPDATE_DEVICE, !m_programFile.isEmpty());
    m_programFileTyped = true;
}

// Enter in the field, or leaving it: a typed path is described as a chosen one is, so a typo
// shows before the update runs.
void MainDialog::OnProgramFileDone() {
    if (!m_programFileTyped) return;
    m_programFileTyped = false;
    UpdateData(true);
    if (m_programFile.isEmpty()) return;
    m_session.DescribeProgram(m_programFile);
    ShowLastMessage();
}

void MainDialog::ClearProgramFile() {
    m_programFile.clear();
    UpdateData(false);
    EnableControl(IDC_UPDATE_DEVICE, false);
    EnableControl(IDC_CLEAR_PROGRAM, false);
}

void MainDialog::BrowseSettingsFile() {
    const std::optional<QString> chosen =
        GetServices().fileDialog.Ask(this, SettingsFileOpenRequest(m_settingsFile));
    if (!chosen) return;
    m_settingsFile = *chosen;
    UpdateData(false);
    EnableControl(IDC_CLEAR_SETTINGS, true);
}

void MainDialog::OnSettingsFileChanged() {
    UpdateData(true);
    EnableControl(IDC_CLEAR_SETTINGS, !m_settingsFile.isEmpty());
}

void MainDialog::ClearSettingsFile() {
    m_settingsFile.clear();
    UpdateData(false);
    EnableControl(IDC_CLEAR_SETTINGS, false);
}

void MainDialog::SetProgramFile(const QString& path) {
    m_programFile = path;
    UpdateData(false);
}

void MainDialog::SetSettingsFile(const QString& path) {
    m_settingsFile = path;
    UpdateData(false);
}
