#pragma once

#include "platform/Services.h"

// Starts the programmer with QProcess and waits for it in a local event loop: the windows keep
// repainting, but only the programmer's console takes user input, so no second run can start.
// A run whose console is hidden shows it after a while, so a hanging programmer can still be
// aborted. A programmer ended by a signal gives 128 + the signal number.
class QtProcessLauncher : public ProcessLauncher {
public:
    explicit QtProcessLauncher(int hiddenConsoleDelayMs = 5000)
        : m_hiddenConsoleDelayMs(hiddenConsoleDelayMs) {}

    ProcessOutcome Run(QWidget* owner, const ProcessRequest& request) override;

private:
    int m_hiddenConsoleDelayMs;
    bool m_running = false;
};
