/*
 * Runs one programmer process at a time inside a local event loop and forwards its output as it
 * arrives. Quit sets a flag that refuses later runs and aborts the current one through m_abortRun.
 */
#include "programmer/HeadlessProcessLauncher.h"

#include <QEventLoop>
#include <QScopeGuard>

#include "programmer/ProgrammerProcess.h"

ProcessOutcome HeadlessProcessLauncher::Run(QWidget*, const ProcessRequest& request) {
    // A second run while one waits in the loop, or any run after Quit, is refused as not started.
    if (m_running || m_quitting) return {false, 0};
    m_running = true;
    const auto done = qScopeGuard([this] { m_running = false; });

    ProgrammerProcess process(request);
    QEventLoop loop;
    // Read in any case: a programmer whose pipe fills up would stall.
    QObject::connect(&process.Process(), &QProcess::readyReadStandardOutput, &loop, [&] {
        const QByteArray printed = process.Process().readAllStandardOutput();
        if (m_output) m_output(printed);
    });
    QObject::connect(&process.Process(), &QProcess::finished, &loop, &QEventLoop::quit);

    if (!process.Start()) return {false, 0};
    // Set only after a successful start. The guard below clears it before process is destroyed,
    // since the guards unwind in reverse order of declaration.
    m_abortRun = [&process] { process.Abort(); };
    const auto abortable = qScopeGuard([this] { m_abortRun = nullptr; });
    if (process.Running()) loop.exec();
    if (process.Running()) process.AbortAndWait();
    // Collects what was printed after the last readyRead, so the tail of the output still reaches
    // the handler.
    const QByteArray rest = process.Process().readAllStandardOutput();
    if (m_output && !rest.isEmpty()) m_output(rest);
    return process.Outcome();
}

void HeadlessProcessLauncher::Quit() {
    m_quitting = true;
    if (m_abortRun) m_abortRun();
}
