#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QThread>
#include <cerrno>
#include <csignal>
#include <optional>

// Test-side access to the probe programmer: where it is, how to place copies of it, what it
// recorded about its start, and whether it is gone.

inline QString ProbeProgrammerPath() { return QStringLiteral(QOR_PROBE_PROGRAMMER); }

// Places an executable copy of the probe at `path`.
inline bool CopyProbeTo(const QString& path) {
    return QFile::copy(ProbeProgrammerPath(), path) &&
           QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

struct ProbeRecord {
    QString exe;  // the executable that ran
    QString cwd;
    QByteArray input;  // all it read from standard input
    QStringList arguments;
};

inline std::optional<ProbeRecord> ReadProbeRecord(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QList<QByteArray> fields = file.readAll().split('\0');
    if (fields.size() < 4) return std::nullopt;
    fields.removeLast();  // after the last terminator
    ProbeRecord record{QString::fromUtf8(fields[0]), QString::fromUtf8(fields[1]), fields[2], {}};
    for (qsizetype i = 3; i < fields.size(); ++i) record.arguments << QString::fromUtf8(fields[i]);
    return record;
}

// Sets an environment variable for the scope of a test and restores it afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name)) {
        qputenv(name, value);
    }
    ~ScopedEnv() {
        if (m_had) {
            qputenv(m_name, m_old);
        } else {
            qunsetenv(m_name);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

// True once the process is gone: reaped by its parent, or by the test itself where it adopts
// the orphans of its children (PR_SET_CHILD_SUBREAPER).
inline bool ProcessEndsWithin(pid_t pid, int milliseconds) {
    const QDeadlineTimer deadline(milliseconds);
    do {
        int status = 0;
        const pid_t reaped = ::waitpid(pid, &status, WNOHANG);
        if (reaped == pid) return true;
        if (reaped < 0 && errno == ECHILD && ::kill(pid, 0) != 0 && errno == ESRCH) return true;
        QThread::msleep(10);
    } while (!deadline.hasExpired());
    return false;
}
