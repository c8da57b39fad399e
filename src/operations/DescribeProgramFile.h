#pragma once

#include <QString>

#include "operations/SessionUser.h"

// Appends the description of a program file to the user's message list. A file that cannot be
// read gets a box; a record line too short to hold a description ends the command with the
// standard error report and appends nothing.
void DescribeProgramFile(const SessionUser& user, const QString& path);
