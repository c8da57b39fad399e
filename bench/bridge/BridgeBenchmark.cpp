// A whole update through the main window, the bridge, the real avrdude and the simulated STK500
// programmer with the data sheet's write times, beside what an expert does by hand for the same
// preserving update (two avrdude calls) plus the update's three 50 ms pauses. Both sides are
// checked to leave the same controller; the two take turns.
// Usage: bench_bridge [ROUNDS]   (default 5; a round takes about 30 s)
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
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

// What the simulated controller holds: its fuse and lock bytes, flash and EEPROM.
std::optional<QByteArray> ControllerState(const QString& dir) {
    QByteArray state;
    QProcess status;
    status.start(QStringLiteral(QOR_SIMULATOR_DIR "/avrsim"), {"status"});
    if (!status.waitForFinished(30000) || status.exitCode() != 0) return std::nullopt;
    state += status.readAllStandardOutput();
    for (const QString memory : {"flash", "eeprom"}) {
        const QString dump = dir + "/state-" + memory + ".hex";
        if (QProcess::execute(QStringLiteral(QOR_SIMULATOR_DIR "/avrsim"),
                              {"dump", memory, dump}) != 0)
            return std::nullopt;
        QFile file(dump);
        if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
        state += file.readAll();
    }
    return state;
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
    ServedStk500 stk500(QStringLiteral(QOR_SIMULATOR_DIR "/avrsim"), workDir.filePath("stk500"),
                        {"--datasheet-timing"});
    if (!stk500.Start().startsWith("serving STK500")) return Fail("no STK500 programmer"), 1;
    if (!UseAvrdude(workDir.path(), stk500.Port())) return Fail("scripts/use-avrdude failed"), 1;
    const QString config = workDir.filePath("avreal.conf");
    QFile configFile(config);
    if (!configFile.open(QIODevice::ReadOnly)) return Fail("no avreal.conf"), 1;
    const QByteArray plainConfig = configFile.readAll();
    configFile.close();

    // 320 bytes of settings, as a controller in service holds them.
    QByteArray settings;
    for (int line = 0; line < 20; ++line) {
        QByteArray record = QByteArray::fromHex("10") + char(line >> 4) + char(line << 4) + '\0';
        for (int i = 0; i < 16; ++i) record += char(0x20 + line * 16 + i);
        unsigned char sum = 0;
        for (char c : record) sum += static_cast<unsigned char>(c);
        record += char(-sum);
        settings += ":" + record.toHex().toUpper() + "\n";
    }
    settings += ":00000001FF\n";
    if (!WriteFile(workDir.filePath("settings-320.hex"), settings) ||
        QProcess::execute(QStringLiteral(QOR_SIMULATOR_DIR "/avrsim"),
                          {"load", "eeprom", workDir.filePath("settings-320.hex")}) != 0)
        return Fail("cannot load the settings"), 1;

    UpdateWindow window(*programPath, true);
    const QString settingsPath = workDir.filePath("settings.eep");

    // The expert's preserving update: read the EEPROM, then erase, the three fuse bytes the
    // update writes, the program, the EEPROM and the lock byte in one call.
    const QStringList base = {"-q", "-q", "-p", "m128", "-c", "stk500v1", "-P", stk500.Port(),
                              "-b", "115200"};
    const QString saved = workDir.filePath("expert.eep");
    const QStringList readCall = base + QStringList{"-U", "eeprom:r:" + saved + ":i"};
    const QStringList writeCall =
        base + QStringList{"-e", "-U", "hfuse:w:0xcf:m", "-U", "lfuse:w:0x1f:m",
                           "-U", "efuse:w:0xff:m", "-U", "flash:w:" + *programPath + ":i",
                           "-U", "eeprom:w:" + saved + ":i", "-U", "lock:w:0xea:m"};
    const auto expert = [&] {
        const bool done = QProcess::execute(avrdude, readCall) == 0 &&
                          QProcess::execute(avrdude, writeCall) == 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        return done || Fail("the expert's avrdude calls failed");
    };

    // Both sides leave the controller alike; the first update locks it, so every later round
    // meets the same controller.
    if (!window.Update(settingsPath)) return Fail("the first update failed"), 1;
    const std::optional<QByteArray> afterUpdate = ControllerState(workDir.path());
    if (!expert()) return 1;
    const std::optional<QByteArray> afterExpert = ControllerState(workDir.path());
    if (!afterUpdate || !afterExpert) return Fail("cannot read the controller"), 1;
    if (*afterUpdate != *afterExpert) return Fail("the two sides leave different controllers"), 1;

    // The calls of an update, counted by a wrapper that avreal.conf names as avrdude; the
    // programmer check reaches no controller and is counted apart.
    const QString recording = workDir.filePath("avrdude-calls");
    const QString recorder = workDir.filePath("counting-avrdude");
    if (!WriteFile(recorder,
                   "#!/bin/sh\nprintf '%s\\n' \"$*\" >>" + ShellQuoted(recording) + "\nexec " +
                       ShellQuoted(avrdude) + " \"$@\"\n",
                   true) ||
        !WriteFile(config, plainConfig + "avrdude = " + recorder.toUtf8() + "\n"))
        return Fail("cannot set the counter up"), 1;
    const bool counted = window.Update(settingsPath);
    if (!WriteFile(config, plainConfig) || !counted) return Fail("the counted update failed"), 1;
    QFile calls(recording);
    if (!calls.open(QIODevice::ReadOnly)) return Fail("no calls counted"), 1;
    const QList<QByteArray> lines = calls.readAll().split('\n');
    const auto checks = std::count_if(lines.begin(), lines.end(),
                                      [](const QByteArray& l) { return l.endsWith("/At"); });
    const auto device = std::count_if(lines.begin(), lines.end(), [](const QByteArray& l) {
        return !l.isEmpty() && !l.endsWith("/At");
    });

    const std::optional<TurnTimes> times = TimeInTurns(
        rounds, [&] { return window.Update(settingsPath) || Fail("an update failed"); }, expert);
    if (!times) return 1;
    const double update = times->first;
    const double direct = times->second;
    std::printf(
        "rounds %d, avrdude calls per update %lld reaching the controller (expert: 2), plus %lld "
        "programmer checks\n"
        "update through the bridge              %.0f ms\n"
        "150 ms + the expert's two avrdude calls %.0f ms\n"
        "ratio                                  %.3f (goal: at most 1.5)\n",
        rounds, static_cast<long long>(device), static_cast<long long>(checks), update, direct,
        update / direct);
    return 0;
}
