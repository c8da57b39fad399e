/*
 * Runs a runner host as a separate process that starts the probe programmer, which is told to
 * sleep for a minute. The tests then end the host in three ways. After SIGTERM or SIGINT the host
 * must end the programmer, print the abort line and exit with code 0. After SIGKILL the programmer
 * must still end. The fixture reads the programmer's process id from the pid file the probe
 * writes.
 */
#include <gtest/gtest.h>
#include <sys/prctl.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <csignal>

#include "ProbeProgrammer.h"
#include "ScratchDir.h"

namespace {

// A qor-like runner in a process of its own, running a programmer that hangs.
class QorEnding : public ::testing::Test {
protected:
    void SetUp() override {
        // As a subreaper the test adopts the programmer once the host is gone, so
        // ProcessEndsWithin can reap it and see it end.
        ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QOR_PROBE_PIDFILE", m_scratch.File("pid"));
        environment.insert("QOR_PROBE_SLEEP", "60");
        // Lets the host create its windows without a display.
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        m_qor.setProcessEnvironment(environment);
        m_qor.start(QStringLiteral(QOR_RUNNER_HOST), {ProbeProgrammerPath()});
        ASSERT_TRUE(m_qor.waitForStarted());
        const QDeadlineTimer deadline(20000);
        // The probe writes its pid whole or not at all, and an absent or empty file reads as 0, so
        // the loop keeps waiting for up to 20 seconds.
        while (!deadline.hasExpired() && m_programmer <= 0) {
            QFile pid(m_scratch.File("pid"));
            if (pid.open(QIODevice::ReadOnly)) m_programmer = pid.readAll().toInt();
            QThread::msleep(10);
        }
        ASSERT_GT(m_programmer, 0) << "the programmer started";
    }

    void TearDown() override {
        // A zero wait only checks; a programmer still alive is killed so it does not sleep on
        // after the test.
        if (m_programmer > 0 && !ProcessEndsWithin(m_programmer, 0)) {
            ::kill(m_programmer, SIGKILL);
            ProcessEndsWithin(m_programmer, 5000);
        }
    }

    ScratchDir m_scratch;
    QProcess m_qor;
    pid_t m_programmer = 0;
};

class QorEndingBySignal : public QorEnding, public ::testing::WithParamInterface<int> {};

TEST_P(QorEndingBySignal, EndsTheProgrammerAndQuitsCleanly) {
    ASSERT_EQ(::kill(static_cast<pid_t>(m_qor.processId()), GetParam()), 0);
    ASSERT_TRUE(m_qor.waitForFinished(20000));
    EXPECT_EQ(m_qor.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_qor.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(m_qor.readAllStandardOutput()).trimmed(),
              "ОШИБКА: работа программатора прервана.");
    EXPECT_TRUE(ProcessEndsWithin(m_programmer, 5000));
}

INSTANTIATE_TEST_SUITE_P(TermAndInt, QorEndingBySignal, ::testing::Values(SIGTERM, SIGINT));

// A qor that cannot clean up after itself still takes the programmer with it.
TEST_F(QorEnding, KilledQorTakesTheProgrammerWithIt) {
    ASSERT_EQ(::kill(static_cast<pid_t>(m_qor.processId()), SIGKILL), 0);
    ASSERT_TRUE(m_qor.waitForFinished(20000));
    // SIGKILL leaves the host no chance to clean up, so QProcess reports a crash exit.
    EXPECT_EQ(m_qor.exitStatus(), QProcess::CrashExit);
    EXPECT_TRUE(ProcessEndsWithin(m_programmer, 5000));
}

}  // namespace
