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

#include "FakeServices.h"
#include "RequestBareSpawn.h"
#include "SamplePrograms.h"
#include "platform/QtServices.h"
#include "programmer/CommandLine.h"
#include "programmer/ProgrammerRunner.h"
#include "programmer/QtProcessLauncher.h"
#include "shell/MainDialog.h"

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;

    QTemporaryDir workDir;
    QDir::setCurrent(workDir.path());
    QFile::copy(QStringLiteral(QOR_SIMULATOR_DIR "/avreal32.exe"), "avreal32.exe");
    qputenv("AVRSIM_DEVICE", QFile::encodeName(workDir.filePath("device")));
    // A controller with settings: blank ones would stop the update at its question.
    QFile settings(workDir.filePath("sample-settings.hex"));
    if (!settings.open(QIODevice::WriteOnly) ||
        settings.write(":0400000001020304F2\r\n:00000001FF\r\n") < 0)
        return 1;
    settings.close();
    if (QProcess::execute(QStringLiteral(QOR_SIMULATOR_DIR "/avrsim"),
                          {"load", "eeprom", settings.fileName()}) != 0)
        return 1;
    const SampleProgram program = MakeSamplePrograms().at(1);
    QFile programFile(QString::fromStdString(program.fileName));
    if (!programFile.open(QIODevice::WriteOnly) ||
        programFile.write(program.hexText.data(), qint64(program.hexText.size())) < 0)
        return 1;
    programFile.close();

    FakeServices fakes;
    QtClock clock;
    QtSleep sleep;
    QtProcessLauncher launcher;
    Services services{fakes.messageBox, fakes.fileDialog, fakes.waitCursor, clock,           sleep,
                      fakes.profile,    fakes.osVersion,  launcher,         fakes.helpViewer};
    MainDialog dialog(services);
    dialog.Create();
    dialog.m_programFile = workDir.filePath(programFile.fileName());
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
        bareRuns.push_back(BareSpawnOf(
            ProgrammerRequest(dialog.Programmer().Compose(step.text, step.argument),
                              ProcessWindow::Shown),
            true));

    Clock::duration updateTotal{}, floorTotal{};
    for (int round = 0; round < rounds; ++round) {
        const int linesBefore = dialog.m_messageList.GetCount();
        fakes.fileDialog.Choose(settingsPath);
        const auto start = Clock::now();
        dialog.UpdateDevice();
        const auto middle = Clock::now();
        bool bareOk = true;
        for (size_t i = 0; i < bareRuns.size(); ++i) {
            bareOk = bareOk && bareRuns[i].Run();
            if (i < 3) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        const auto end = Clock::now();
        if (dialog.m_messageList.GetCount() != linesBefore + 5 || !bareOk) {
            std::fprintf(stderr, "bench_update: a run failed\n");
            return 1;
        }
        updateTotal += middle - start;
        floorTotal += end - middle;
    }
    const double update = Milliseconds(updateTotal) / rounds;
    const double floor = Milliseconds(floorTotal) / rounds;
    std::printf(
        "rounds %d\nupdate through the main window  %.1f ms\n"
        "150 ms + five bare runs          %.1f ms\nratio                            %.3f"
        " (goal: at most 1.10)\n",
        rounds, update, floor, update / floor);
    return 0;
}
