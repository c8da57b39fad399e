#pragma once

#include <functional>

#include "platform/Services.h"

// Starts the programmer with QProcess and waits for it in a local event loop: the windows keep
// repainting, but only the programmer's console takes user input, so no second run can start.
// A run whose console is hidden shows it after a while, so a hanging programmer can still be
// aborted. A run ended by the console, or by a signal, says so in its outcome. The programmer
// never outlives qor: the kernel ends it when qor dies, however qor dies.
class QtProcessLauncher : public ProcessLauncher {
public:
    explicit QtProcessLauncher(int hiddenConsoleDelayMs = 5000)
        : m_hiddenConsoleDelayMs(hiddenConsoleDelayMs) {}

    ProcessOutcome Run(QWidget* owner, const ProcessRequest& request) override;

    // Ends qor as its window closing would, also in the middle of a run: the running programmer
    // is aborted, no later run starts and every event loop returns. For SIGTERM, SIGINT and SIGHUP.
    void QuitApplication();

private:
    int m_hiddenConsoleDelayMs;
    bool m_running = false;
    bool m_quitting = false;
    std::function<void()> m_abortRun;  // while a run lasts
};
