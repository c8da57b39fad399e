// bench_soak [UPDATES [keep]]: that many updates in a row through the main window against the
// stand-in programmer, without pauses; open descriptors, child processes and resident memory
// after a warm-up and at the end. Nothing may be left over, and memory may grow by less than
// 1 MiB. The message list keeps every line it is given, so by default it is emptied after each
// update and what grows is what leaks; "keep" keeps the lines, as a long session would.
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "UpdateWindow.h"
#include "UpdateWorkDir.h"
#include "res/ResourceIds.h"

namespace {

struct Usage {
    long descriptors = 0;
    long children = 0;
    long residentKiB = 0;
};

long OpenDescriptors() {
    long count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count - 1;  // the iterator's own
}

long ChildProcesses() {
    const std::string self = std::to_string(::getpid());
    long count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // pid (comm) state ppid ...: the command may hold blanks, so read after its ')'.
        const auto close = line.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        long ppid = 0;
        if (std::sscanf(line.c_str() + close + 1, " %c %ld", &state, &ppid) == 2 &&
            std::to_string(ppid) == self)
            ++count;
    }
    return count;
}

long ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

Usage Measure() { return {OpenDescriptors(), ChildProcesses(), ResidentKiB()}; }

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int updates = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    const bool keepLines = argc > 2 && std::string(argv[2]) == "keep";
    constexpr int kWarmUp = 20;

    QTemporaryDir workDir;
    const std::optional<QString> programPath =
        PrepareUpdateWorkDir(workDir.path(), QStringLiteral(QOR_SIMULATOR_DIR));
    if (!programPath) return 1;

    // No pauses: the soak is about what stays behind, not about time.
    UpdateWindow window(*programPath, false);
    const QString settingsPath = workDir.filePath("settings.eep");

    Usage start;
    for (int update = 0; update < kWarmUp + updates; ++update) {
        if (update == kWarmUp) start = Measure();
        if (!window.Update(settingsPath)) {
            std::fprintf(stderr, "bench_soak: update %d failed\n", update);
            return 1;
        }
        if (!keepLines) window.dialog.ControlAs<QListWidget>(IDC_MESSAGES)->clear();
    }
    const Usage end = Measure();
    std::printf(
        "updates %d (after %d to warm up), message list %s\n"
        "open descriptors   %ld -> %ld\n"
        "child processes    %ld -> %ld\n"
        "resident memory    %ld KiB -> %ld KiB (%+ld KiB; goal: less than 1024)\n",
        updates, kWarmUp, keepLines ? "kept" : "emptied after each", start.descriptors,
        end.descriptors, start.children, end.children, start.residentKiB, end.residentKiB,
        end.residentKiB - start.residentKiB);
    const bool clean = end.descriptors <= start.descriptors && end.children == 0 &&
                       end.residentKiB - start.residentKiB < 1024;
    return clean ? 0 : 2;
}
