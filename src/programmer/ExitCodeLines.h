#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "platform/Services.h"

// The line that tells the user why a run failed; nothing for 0. Every non-zero code has a line,
// so no failure passes unseen.
std::optional<QString> ExitCodeLine(std::uint32_t exitCode);

// The line that tells the user why a run failed: it could not start, it was aborted, a signal
// ended it, or its exit code is not 0. Nothing for a run that succeeded.
std::optional<QString> RunOutcomeLine(const ProcessOutcome& outcome);
