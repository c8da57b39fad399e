#pragma once

#include "operations/SessionUser.h"

// How a failed run is told: each caller picks what its user has always seen.
enum class FailureReport {
    Line,        // the outcome's line in the message list
    LineAndBox,  // the line, and a programmer that cannot start also gets "cannot find file"
    BoxOnly,     // a box with "cannot find file" or the outcome's line; nothing in the list
};

// Tells a failed run as `policy` says; true when the run succeeded and nothing was told.
bool ReportRun(const SessionUser& user, const ProcessOutcome& outcome, FailureReport policy);
