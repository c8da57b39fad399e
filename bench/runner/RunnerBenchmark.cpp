// The runner's own cost: runs of an instant programmer through ProgrammerRunner and the Qt
// launcher (console hidden), beside bare posix_spawn + waitpid of the same program and arguments.
// The two sides take turns, so a machine that is busy with other work slows both alike.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFileInfo>
#include <chrono>
#include <string>
#include <vector>

#include "RequestBareSpawn.h"
#include "programmer/ProgrammerRunner.h"
#include "programmer/QtProcessLauncher.h"

namespace {

using Clock = std::chrono::steady_clock;

CommandLine InstantLine() {
    const QFileInfo programmer(QStringLiteral(QOR_INSTANT_PROGRAMMER));
    return DirectCommand(programmer.absolutePath(), programmer.fileName(), OptionText::UpdateFlash,
                         true, "/tmp/прошивка котла.hex");
}

double Seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

void BM_RunnerBesideBareSpawn(benchmark::State& state) {
    QtProcessLauncher launcher;
    const ProgrammerRunner runner(launcher, nullptr);
    const CommandLine line = InstantLine();
    BareSpawn bare = BareSpawnOf(LaunchRequest(line, ProcessWindow::Hidden));
    Clock::duration bareTotal{}, runnerTotal{};
    for (auto _ : state) {
        const auto start = Clock::now();
        const bool bareOk = bare.Run();
        const auto middle = Clock::now();
        const ProcessOutcome outcome = runner.Run(line, ProcessWindow::Hidden);
        const auto end = Clock::now();
        if (!bareOk || !outcome.started || outcome.exitCode != 0) {
            state.SkipWithError("a run failed");
            break;
        }
        bareTotal += middle - start;
        runnerTotal += end - middle;
        state.SetIterationTime(Seconds(end - start));
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["bare_us"] = 1e6 * Seconds(bareTotal) / runs;
    state.counters["runner_us"] = 1e6 * Seconds(runnerTotal) / runs;
    state.counters["runner_per_bare"] = Seconds(runnerTotal) / Seconds(bareTotal);
}

BENCHMARK(BM_RunnerBesideBareSpawn)->Unit(benchmark::kMicrosecond)->UseManualTime()->MinTime(3.0);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
