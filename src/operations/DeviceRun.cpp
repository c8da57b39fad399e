/*
 * Helpers for runs started from the main window: time stamps from its clock service, a Save As
 * choice checked against the programmer's path rules, and a run report with an extra box.
 */
#include "DeviceRun.h"

#include "programmer/ExitCodeLines.h"
#include "programmer/PathCheck.h"
#include "shell/MainDialog.h"

QString TimeStamp(const MainDialog& dialog) {
    // Time of day in UTC, e.g. 09:05:07, from the window's clock service.
    return dialog.GetServices().clock.NowUtc().toString(QStringLiteral("HH:mm:ss"));
}

QString Stamped(const MainDialog& dialog, const QString& text) {
    return TimeStamp(dialog) + QLatin1Char(' ') + text;
}

std::optional<QString> AskFileToWrite(MainDialog& dialog, const FileDialogRequest& request,
                                      const QStringList& alsoPassed) {
    const std::optional<QString> chosen = dialog.GetServices().fileDialog.Ask(&dialog, request);
    if (!chosen) return std::nullopt;
    const std::optional<QString> refusal =
        UnpassablePathMessage(QStringList{dialog.Programmer().Directory(), *chosen} + alsoPassed);
    if (!refusal) return chosen;
    dialog.ShowMessage(*refusal);
    return std::nullopt;
}

bool ReportRunOutcomeWithBox(MainDialog& dialog, const ProcessOutcome& outcome) {
    // Shown before the usual report of the outcome.
    if (!outcome.started) dialog.ShowMessage(QString::fromLatin1(kCannotFindFileText));
    return ReportRunOutcome(dialog, outcome);
}
