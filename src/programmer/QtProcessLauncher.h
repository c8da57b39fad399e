#pragma once

#include "platform/Services.h"

// Starts the programmer with QProcess and waits for it in a local event loop: the windows keep
// repainting, but only the programmer's console takes user input, so no second run can start.
// A run whose console is hidden shows it after kHiddenConsoleDelayMs, so a hanging programmer
// can still be aborted. A programmer ended by a signal gives 128 + the signal number.
class QtProcessLauncher : public ProcessLauncher {
public:
    static constexpr int kHiddenConsoleDelayMs = 5000;

    ProcessOutcome Run(QWidget* owner, const ProcessRequest& request) override;

private:
    bool m_running = false;
};
