#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "platform/Services.h"
#include "programmer/RunBoxTexts.h"

class MainDialog;

// The UTC time of day that begins a progress or success line.
QString TimeStamp(const MainDialog& dialog);
// A progress or success line: the UTC time of day, a blank, the text.
QString Stamped(const MainDialog& dialog, const QString& text);

// Asks, in a Save As dialog, for the file a run will write. Nothing when the user cancels,
// or when that file, the programmer's directory or one of `alsoPassed` cannot be passed to the
// programmer whole (a message box says so).
std::optional<QString> AskFileToWrite(MainDialog& dialog, const FileDialogRequest& request,
                                      const QStringList& alsoPassed = {});

// As ReportRunOutcome, and a programmer that cannot be started also gets the
// "cannot find file" box.
bool ReportRunOutcomeWithBox(MainDialog& dialog, const ProcessOutcome& outcome);
