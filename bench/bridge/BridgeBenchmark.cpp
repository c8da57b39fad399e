// A whole update through the main window, the bridge, the real avrdude and the simulated STK500
// programmer, beside the avrdude command lines the bridge issues for it, run one after the other
// by a shell script, plus the update's three 50 ms pauses. The lines are recorded from an update
// of the same controller, so both sides do the same work on it; the two sides take turns.
// Usage: bench_bridge [ROUNDS]   (default 5; a round takes about 15 s)
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <thread>

#include "ServedStk500.h"
#include "TakingTurns.h"
#include "UpdateWindow.h"
#include "UpdateWorkDir.h"

namespace {

bool Fail(const char* what) {
    std::fprintf(stderr, "bench_bridge: %s\n", what);
    return false;
}

bool WriteFile(const QString& path, const QByteArray& content, bool executable = false) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) < 0)
        return false;
    return !executable || file.setPermissions(file.permissions() | QFile::ExeOwner);
}

QByteArray ShellQuoted(const QString& argument) {
    return "'" + argument.toUtf8().replace("'", "'\\''") + "'";
}

// The working directory set up for the bridge, as use-avrdude (this build's) sets one up.
bool UseAvrdude(const QString& workDir, const QString& port) {
    QProcess setUp;
    setUp.start(QStringLiteral(QOR_USE_AVRDUDE), {workDir, "stk500v1", port});
    return setUp.waitForFinished(60000) && setUp.exitStatus() == QProcess::NormalExit &&
           setUp.exitCode() == 0;
}

// The avrdude lines recorded by the wrapper, as a script that runs them one after the other.
// The bridge's private directory for what avrdude reads is gone by now; the script reads into
// one of its own.
std::optional<QByteArray> ScriptOf(const QString& recording, const QString& avrdude,
                                   const QString& readDir) {
    QFile file(recording);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QRegularExpression bridgeScratch(QStringLiteral("[^:]*/qor-bridge-[^/]+/"));
    const QByteArray recorded = file.readAll();
    QByteArray script = "set -e\n";
    // Each call: its arguments, each ended by a NUL, then a newline.
    const QByteArray callEnd("\0\n", 2);
    for (qsizetype start = 0, end; (end = recorded.indexOf(callEnd, start)) >= 0; start = end + 2) {
        QByteArray command = ShellQuoted(avrdude);
        for (const QByteArray& argument : recorded.mid(start, end - start).split('\0')) {
            QString text = QString::fromUtf8(argument);
            text.replace(bridgeScratch, readDir + "/");
            command += " " + ShellQuoted(text);
        }
        script += command + " >/dev/null 2>&1\n";
    }
    return script;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const QString avrdude = QStandardPaths::findExecutable("avrdude");
    if (avrdude.isEmpty()) return Fail("avrdude is missing; scripts/setup installs it"), 1;

    QTemporaryDir workDir;
    const std::optional<QString> programPath =
        PrepareUpdateWorkDir(workDir.path(), QStringLiteral(QOR_SIMULATOR_DIR));
    if (!programPath) return Fail("cannot prepare the working directory"), 1;
    ServedStk500 stk500(QStringLiteral(QOR_SIMULATOR_DIR "/avrsim"), workDir.filePath("stk500"));
    if (!stk500.Start().startsWith("serving STK500")) return Fail("no STK500 programmer"), 1;
    if (!UseAvrdude(workDir.path(), stk500.Port())) return Fail("scripts/use-avrdude failed"), 1;
    const QString config = workDir.filePath("avreal.conf");
    QFile configFile(config);
    if (!configFile.open(QIODevice::ReadOnly)) return Fail("no avreal.conf"), 1;
    const QByteArray plainConfig = configFile.readAll();
    configFile.close();

    UpdateWindow window(*programPath, true);
    const QString settingsPath = workDir.filePath("settings.eep");

    // The first update locks the controller, so every later one, and the script, meets the
    // same controller. The second is recorded by a wrapper that avreal.conf names as avrdude.
    const QString recording = workDir.filePath("avrdude-lines");
    const QString recorder = workDir.filePath("recording-avrdude");
    const QString readDir = workDir.filePath("direct-reads");
    if (!window.Update(settingsPath)) return Fail("the first update failed"), 1;
    if (!WriteFile(recorder,
                   "#!/bin/sh\nprintf '%s\\0' \"$@\" >>" + ShellQuoted(recording) +
                       "\nprintf '\\n' >>" + ShellQuoted(recording) + "\nexec " +
                       ShellQuoted(avrdude) + " \"$@\"\n",
                   true) ||
        !WriteFile(config, plainConfig + "avrdude = " + recorder.toUtf8() + "\n"))
        return Fail("cannot set the recorder up"), 1;
    const bool recorded = window.Update(settingsPath);
    if (!WriteFile(config, plainConfig) || !recorded) return Fail("the recorded update failed"), 1;
    const std::optional<QByteArray> script = ScriptOf(recording, avrdude, readDir);
    const QString scriptPath = workDir.filePath("direct.sh");
    if (!script || !QDir().mkpath(readDir) || !WriteFile(scriptPath, *script))
        return Fail("cannot write the script"), 1;

    const std::optional<TurnTimes> times = TimeInTurns(
        rounds, [&] { return window.Update(settingsPath) || Fail("an update failed"); },
        [&] {
            const int direct = QProcess::execute("/bin/sh", {scriptPath});
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            return direct == 0 || Fail("the script of avrdude lines failed");
        });
    if (!times) return 1;
    const double update = times->first;
    const double direct = times->second;
    std::printf(
        "rounds %d, avrdude calls per update %lld\n"
        "update through the bridge          %.0f ms\n"
        "150 ms + the same avrdude lines    %.0f ms\n"
        "ratio                              %.3f (goal: at most 1.15)\n",
        rounds, static_cast<long long>(script->count('\n') - 1), update, direct, update / direct);
    return 0;
}
