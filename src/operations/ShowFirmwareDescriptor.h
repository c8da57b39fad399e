#pragma once

#include <QString>

class MainDialog;

// Appends the description of a program file to the main window's message list. A file that
// cannot be read gets a message box; a record line too short to hold a description ends the
// command with the standard error report and appends nothing.
void ShowFirmwareDescriptor(MainDialog& dialog, QString path);
