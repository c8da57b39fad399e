// Peak memory and time of describing large program files: one with many lines and no
// descriptor record, one that is a single giant line. The reader keeps only the head of the
// current line, so the peak stays where a small file leaves it.
// Usage: bench_descriptor [MEGABYTES]   (default 200)
#include <sys/resource.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "firmware/FirmwareDescriptorReader.h"

namespace {

long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

bool WriteFile(const QString& path, const QByteArray& chunk, long long megabytes,
               const QByteArray& tail) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    for (long long written = 0; written < megabytes * 1024 * 1024; written += chunk.size())
        if (file.write(chunk) != chunk.size()) return false;
    return file.write(tail) == tail.size();
}

void Measure(const char* what, const QString& path) {
    QElapsedTimer timer;
    timer.start();
    const FirmwareDescriptorResult result = ReadFirmwareDescriptor(path);
    std::printf("%-34s %7.2f s  peak %6ld KiB  %s\n", what, timer.elapsed() / 1000.0,
                PeakKilobytes(),
                result.failure == FirmwareDescriptorFailure::None ? "described" : "no record");
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const long long megabytes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    QTemporaryDir dir;
    const QString small = dir.filePath("small.hex");
    const QString lines = dir.filePath("lines.hex");
    const QString giant = dir.filePath("giant.hex");
    const QByteArray record = ":100000000C9446000C9446000C9446000C94460070\r\n";
    const QByteArray descriptor = ":100100000105150306020202020200000000000000\r\n:00000001FF\r\n";
    if (!WriteFile(small, record, 0, descriptor) ||
        !WriteFile(lines, record.repeated(1024), megabytes, ":00000001FF\r\n") ||
        !WriteFile(giant, descriptor.left(43) + QByteArray(64 * 1024, 'F'), megabytes, "\r\n")) {
        std::fprintf(stderr, "bench_descriptor: cannot write the test files\n");
        return 1;
    }

    std::printf("files of %lld MiB\n", megabytes);
    Measure("small file with the record", small);
    Measure("many lines, no record", lines);
    Measure("one giant line", giant);
    return 0;
}
