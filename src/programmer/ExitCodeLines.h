#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "platform/Services.h"

class MessageSink;

// The line that tells the user why a run failed; nothing for 0. Every non-zero code has a line,
// so no failure passes unseen.
std::optional<QString> ExitCodeLine(std::uint32_t exitCode);

// Appends the line for a non-zero exit code; appends nothing for 0.
void ReportExitCode(MessageSink& sink, std::uint32_t exitCode);

// The line that tells the user why a run failed: it could not start, it was aborted, a signal
// ended it, or its exit code is not 0. Nothing for a run that succeeded.
std::optional<QString> RunOutcomeLine(const ProcessOutcome& outcome);

// Appends the line of a failed run; true when the run succeeded.
bool ReportRunOutcome(MessageSink& sink, const ProcessOutcome& outcome);
