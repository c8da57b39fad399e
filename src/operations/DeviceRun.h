#pragma once

#include <QString>

#include "platform/Services.h"
#include "programmer/OptionTexts.h"

class MainDialog;

// One programmer run of a main-window operation, in the direct form, with the window's
// programmer location, enhanced mode and console state.
ProcessOutcome RunDeviceStep(MainDialog& dialog, OptionText step, const QString& argument = {});

// A progress or success line: the UTC time of day, a blank, the text.
QString Stamped(const MainDialog& dialog, const QString& text);

// Refuses, with a message box, paths that cannot be passed to the programmer whole.
// True when every path can be passed.
bool CheckPassablePaths(MainDialog& dialog, const QStringList& paths);

inline constexpr const char* kCannotCreateFileText = "cannot create file";
inline constexpr const char* kCannotFindFileText = "cannot find file";
