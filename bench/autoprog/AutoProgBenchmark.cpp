// A whole auto-programming run through the main window (all four steps, an instant programmer)
// beside its floor: four bare posix_spawn + waitpid runs of the same programmer with the same
// arguments. The two sides take turns, so other work on the machine slows both alike. The same run
// against a launcher that starts nothing gives the operation's own share.
// Usage: bench_autoprog [ROUNDS]   (default 50)
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "FakeServices.h"
#include "RequestBareSpawn.h"
#include "TakingTurns.h"
#include "fuses/AutoProgOptions.h"
#include "fuses/AutoProgProfile.h"
#include "platform/QtServices.h"
#include "programmer/ProgrammerRunner.h"
#include "programmer/QtProcessLauncher.h"
#include "res/ResourceIds.h"
#include "shell/MainDialog.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;

    QTemporaryDir workDir;
    QDir::setCurrent(workDir.path());
    if (!QFile::copy(QStringLiteral(QOR_INSTANT_PROGRAMMER), "avreal32.exe")) return 1;

    FakeServices fakes;
    fakes.profile.values[{"Autoprog settings", "prog fuses"}] = "1";
    fakes.profile.values[{"Autoprog settings", "prog locks"}] = "1";
    fakes.profile.values[{"Autoprog settings", "LB"}] = "1";
    QtClock clock;
    QtProcessLauncher launcher;
    Services services{fakes.messageBox, fakes.fileDialog, fakes.waitCursor, clock,
                      fakes.sleep,      fakes.profile,    fakes.osVersion,  launcher,
                      fakes.helpViewer};
    MainDialog dialog(services);
    dialog.Create();
    dialog.ExecuteWindowMenuCommand(IDM_ENHANCED_MODE);
    dialog.m_programFile = workDir.filePath("прошивка котла.hex");
    dialog.m_settingsFile = workDir.filePath("настройки котла.eep");

    // The four lines of a run, as the bare side starts them.
    std::vector<BareSpawn> bareRuns;
    const struct {
        OptionText text;
        QString argument;
    } steps[] = {
        {OptionText::AutoProgFuses, AutoProgFuseOptions(ReadAutoProgProfile(fakes.profile))},
        {OptionText::AutoProgFlash, dialog.m_programFile},
        {OptionText::AutoProgEeprom, dialog.m_settingsFile},
        {OptionText::AutoProgLocks, AutoProgLockOptions(ReadAutoProgProfile(fakes.profile))}};
    for (const auto& step : steps)
        bareRuns.push_back(BareStepOf(dialog.Programmer(), step.text, step.argument));

    const std::optional<TurnTimes> times = TimeInTurns(
        rounds,
        [&] {
            const int linesBefore = dialog.m_messageList.GetCount();
            dialog.AutoProgram();
            return dialog.m_messageList.GetCount() == linesBefore + 9;
        },
        [&] {
            bool bareOk = true;
            for (BareSpawn& bare : bareRuns) bareOk = bare.Run() && bareOk;
            return bareOk;
        });
    if (!times) {
        std::fprintf(stderr, "bench_autoprog: a run failed\n");
        return 1;
    }
    // The operation alone: the same window and profile, a launcher that only says "done".
    Services alone{fakes.messageBox, fakes.fileDialog, fakes.waitCursor, clock,
                   fakes.sleep,      fakes.profile,    fakes.osVersion,  fakes.processLauncher,
                   fakes.helpViewer};
    MainDialog aloneDialog(alone);
    aloneDialog.Create();
    aloneDialog.m_programFile = dialog.m_programFile;
    aloneDialog.m_settingsFile = dialog.m_settingsFile;
    const auto aloneStart = BenchClock::now();
    for (int round = 0; round < rounds; ++round) {
        aloneDialog.AutoProgram();
        fakes.processLauncher.requests.clear();
    }
    const double operation = Milliseconds(BenchClock::now() - aloneStart) / rounds;

    const double run = times->first;
    const double floor = times->second;
    std::printf(
        "rounds %d\nauto-programming through the main window  %.2f ms\n"
        "four bare runs                             %.2f ms\n"
        "ratio                                      %.3f (goal: at most 1.05)\n"
        "the operation alone, no process started    %.3f ms\n",
        rounds, run, floor, run / floor, operation);
    return 0;
}
