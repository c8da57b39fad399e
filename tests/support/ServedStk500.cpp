/*
 * Runs the simulator's STK500 server as a child process. Start waits for its first output line,
 * Stop sends SIGTERM and reports the exit code, and Kill ends it at once. The destructor falls
 * back to killing when a stop does not end the process.
 */
#include "ServedStk500.h"

#include <signal.h>

#include <utility>

ServedStk500::ServedStk500(QString avrsim, QString port, const QStringList& options)
    : m_port(std::move(port)) {
    m_server.setProgram(std::move(avrsim));
    m_server.setArguments(QStringList{"serve-stk500"} + options + QStringList{m_port});
}

ServedStk500::~ServedStk500() {
    if (Running() && Stop() < 0) {
        m_server.kill();
        m_server.waitForFinished(10000);
    }
}

QString ServedStk500::Start() {
    m_server.start();
    // Waits in steps of up to ten seconds until a whole line is buffered, and gives up when a wait
    // times out or the process ends.
    while (!m_server.canReadLine() && m_server.waitForReadyRead(10000)) {
    }
    if (m_server.canReadLine()) return QString::fromUtf8(m_server.readLine()).trimmed();
    m_server.waitForFinished(10000);
    return QString::fromUtf8(m_server.readAllStandardError());
}

int ServedStk500::Stop() {
    if (Running()) {
        ::kill(static_cast<pid_t>(m_server.processId()), SIGTERM);
        if (!m_server.waitForFinished(10000)) return -1;
    }
    // A crash or signal death gives -1, the same value a timeout gives.
    return m_server.exitStatus() == QProcess::NormalExit ? m_server.exitCode() : -1;
}

void ServedStk500::Kill() {
    m_server.kill();
    m_server.waitForFinished(10000);
}
