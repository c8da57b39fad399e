// The whole update of the simulated controller through the main window, beside its floor: the
// three 50 ms pauses and five bare posix_spawn + waitpid runs of the same programmer with the same
// arguments. The two sides take turns, so other work on the machine slows both alike.
// Usage: bench_update [ROUNDS]   (default 20)
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "RequestBareSpawn.h"
#include "TakingTurns.h"
#include "UpdateWindow.h"
#include "UpdateWorkDir.h"
#include "programmer/CommandForms.h"
#include "programmer/ProgrammerRunner.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;

    QTemporaryDir workDir;
    const std::optional<QString> programPath =
        PrepareUpdateWorkDir(workDir.path(), QStringLiteral(QOR_SIMULATOR_DIR));
    if (!programPath) return 1;

    UpdateWindow window(*programPath, true);
    const MainDialog& dialog = window.dialog;
    const QString settingsPath = workDir.filePath("settings.eep");

    // The five lines of an update, as the bare side starts them.
    std::vector<BareSpawn> bareRuns;
    const struct {
        OptionText text;
        QString argument;
    } steps[] = {{OptionText::UpdateReadSettings, settingsPath},
                 {OptionText::UpdateFuses, {}},
                 {OptionText::UpdateFlash, dialog.m_programFile},
                 {OptionText::UpdateBootLock, {}},
                 {OptionText::UpdateWriteSettings, settingsPath}};
    for (const auto& step : steps)
        bareRuns.push_back(BareStepOf(dialog.Programmer(), step.text, step.argument));

    const std::optional<TurnTimes> times = TimeInTurns(
        rounds, [&] { return window.Update(settingsPath); },
        [&] {
            bool bareOk = true;
            for (size_t i = 0; i < bareRuns.size(); ++i) {
                bareOk = bareOk && bareRuns[i].Run();
                if (i < 3) std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            return bareOk;
        });
    if (!times) {
        std::fprintf(stderr, "bench_update: a run failed\n");
        return 1;
    }
    const double update = times->first;
    const double floor = times->second;
    std::printf(
        "rounds %d\nupdate through the main window  %.1f ms\n"
        "150 ms + five bare runs          %.1f ms\nratio                            %.3f"
        " (goal: at most 1.10)\n",
        rounds, update, floor, update / floor);
    return 0;
}
