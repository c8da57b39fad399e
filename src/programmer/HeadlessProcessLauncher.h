#pragma once

#include <QByteArray>
#include <functional>

#include "platform/Services.h"

// Starts the programmer with no window anywhere, for the command line: it waits for the run in a
// local event loop, so a termination signal that arrives through that loop can end the run, and
// hands what the programmer prints to `output` (or drops it).
class HeadlessProcessLauncher : public ProcessLauncher {
public:
    using OutputHandler = std::function<void(const QByteArray&)>;

    explicit HeadlessProcessLauncher(OutputHandler output = {}) : m_output(std::move(output)) {}

    ProcessOutcome Run(QWidget* owner, const ProcessRequest& request) override;

    // The caller is ending: the running programmer is aborted and no later run starts.
    void Quit();
    bool Quitting() const { return m_quitting; }

private:
    OutputHandler m_output;
    bool m_running = false;
    bool m_quitting = false;
    std::function<void()> m_abortRun;  // while a run lasts
};
