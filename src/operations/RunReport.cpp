/*
 * RunOutcomeLine gives a line only for a failed run, so no line means success and the function
 * returns true. Otherwise the policy decides between a list line, a box, or both. A run that never
 * started shows the start-failure text in its box instead of the outcome line.
 */
#include "operations/RunReport.h"

#include "programmer/ExitCodeLines.h"
#include "programmer/RunBoxTexts.h"

bool ReportRun(const SessionUser& user, const ProcessOutcome& outcome, FailureReport policy) {
    const std::optional<QString> line = RunOutcomeLine(outcome);
    if (!line) return true;
    const QString startFailure = QString::fromLatin1(kCannotFindFileText);
    switch (policy) {
        case FailureReport::Line:
            user.lines.AppendMessage(*line);
            break;
        case FailureReport::LineAndBox:
            if (!outcome.started) user.Show(startFailure);
            user.lines.AppendMessage(*line);
            break;
        case FailureReport::BoxOnly:
            user.Show(outcome.started ? *line : startFailure);
            break;
    }
    return false;
}
