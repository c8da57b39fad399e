#pragma once

#include "cli/CliArguments.h"

class CliSession;

// auto-program --repeat: one controller after another, each programmed as a single
// auto-programming, until the end of standard input or a termination signal; a running count
// after each. The exit status: done when every controller was, failed when one was not.
int RunProductionLine(CliSession& session, const CliRequest& request);
