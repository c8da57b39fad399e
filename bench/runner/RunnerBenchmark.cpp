// The runner's own cost: runs of an instant programmer through ProgrammerRunner and the Qt
// launcher (console hidden), beside bare posix_spawn + waitpid of the same program and arguments.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QApplication>
#include <QFileInfo>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "programmer/ProgrammerRunner.h"
#include "programmer/QtProcessLauncher.h"

extern char** environ;

namespace {

CommandLine InstantLine() {
    const QFileInfo programmer(QStringLiteral(QOR_INSTANT_PROGRAMMER));
    return DirectCommand(programmer.absolutePath(), programmer.fileName(), OptionText::UpdateFlash,
                         true, "/tmp/прошивка котла.hex");
}

void BM_ProgrammerRunner(benchmark::State& state) {
    QtProcessLauncher launcher;
    const ProgrammerRunner runner(launcher, nullptr);
    const CommandLine line = InstantLine();
    for (auto _ : state) {
        const ProcessOutcome outcome = runner.Run(line, ProcessWindow::Hidden);
        if (!outcome.started || outcome.exitCode != 0) state.SkipWithError("run failed");
    }
}

void BM_BareSpawn(benchmark::State& state) {
    const ProcessRequest request = ProgrammerRequest(InstantLine(), ProcessWindow::Hidden);
    std::vector<std::string> pieces{request.program.toStdString()};
    for (const QString& argument : request.arguments) pieces.push_back(argument.toStdString());
    std::vector<char*> argv;
    for (std::string& piece : pieces) argv.push_back(piece.data());
    argv.push_back(nullptr);
    for (auto _ : state) {
        pid_t pid = 0;
        int status = 0;
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0 ||
            waitpid(pid, &status, 0) != pid || status != 0) {
            state.SkipWithError("spawn failed");
        }
    }
}

BENCHMARK(BM_BareSpawn)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_ProgrammerRunner)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();

// Prints the usual table, then the runner's cost as a multiple of the bare cost.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            m_perRun[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const double bare = m_perRun["BM_BareSpawn"];
        const double runner = m_perRun["BM_ProgrammerRunner"];
        if (bare > 0 && runner > 0) {
            std::printf("runner / bare = %.3f (goal: at most 1.2)\n", runner / bare);
        }
    }

private:
    std::map<std::string, double> m_perRun;
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
