#include "res/ResourceIds.h"
#include "shell/MainDialog.h"

// The device operations' buttons: the session does the work and reads and sets the file fields
// through the window.

void MainDialog::UpdateDevice() { m_session.UpdateDevice(*this); }

void MainDialog::ReadDeviceSettings() { m_session.ReadDeviceSettings(*this); }

void MainDialog::ReadDeviceProgram() {
    if (m_session.ReadDeviceProgram(*this)) EnableControl(IDC_UPDATE_DEVICE, true);
}

void MainDialog::AutoProgram() { m_session.AutoProgram(*this); }
