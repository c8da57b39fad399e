#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// `avrsim serve-stk500 PORT`: the simulated STK500 programmer that avrdude talks to, serving the
// simulated controller of AVRSIM_DEVICE (as the environment holds it) until stopped.
class ServedStk500 {
public:
    // `options` go before the port, such as {"--protocol", "stk500v2"}.
    ServedStk500(QString avrsim, QString port, const QStringList& options = {});
    ~ServedStk500();  // stops a server still running
    ServedStk500(const ServedStk500&) = delete;
    ServedStk500& operator=(const ServedStk500&) = delete;

    // The server's first line once it serves, or what it said when it ended instead.
    QString Start();
    // Sends the stop signal; the server's exit code, -1 when it did not end by itself.
    int Stop();
    // Kills the server at once, as a programmer that loses power mid-write.
    void Kill();
    bool Running() const { return m_server.state() != QProcess::NotRunning; }
    int ExitCode() const { return m_server.exitCode(); }
    const QString& Port() const { return m_port; }

private:
    QString m_port;
    QProcess m_server;
};
