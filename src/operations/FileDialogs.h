#pragma once

#include "platform/Services.h"

// The file dialogs of the main window: choosing a program or settings file to use, and naming
// the file a device read writes.
FileDialogRequest ProgramFileOpenRequest(const QString& initialName);
FileDialogRequest SettingsFileOpenRequest(const QString& initialName);
FileDialogRequest ProgramFileSaveRequest();
FileDialogRequest SettingsFileSaveRequest();
