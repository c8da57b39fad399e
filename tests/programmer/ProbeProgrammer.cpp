// A stand-in programmer for the runner's tests. It records how it was started into the file
// named by QOR_PROBE_RECORD: its executable, its current directory, what it read from standard
// input, then its arguments, each field ended by a NUL. Other variables make it write its
// process id into a file, print a text or a flood of output, sleep, die by a signal or exit with
// a code.
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

namespace {

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

void Record(int argc, char** argv) {
    const std::string recordPath = Env("QOR_PROBE_RECORD");
    if (recordPath.empty()) return;
    char exe[4096] = {};
    const ssize_t exeLength = readlink("/proc/self/exe", exe, sizeof exe - 1);
    char cwd[4096] = {};
    if (!getcwd(cwd, sizeof cwd)) cwd[0] = '\0';
    const std::string input{std::istreambuf_iterator<char>(std::cin),
                            std::istreambuf_iterator<char>()};
    std::ofstream record(recordPath, std::ios::binary | std::ios::trunc);
    record << std::string(exe, exeLength > 0 ? exeLength : 0) << '\0' << cwd << '\0' << input
           << '\0';
    for (int i = 1; i < argc; ++i) record << argv[i] << '\0';
}

// The id appears in the file whole or not at all.
void WritePid() {
    const std::string path = Env("QOR_PROBE_PIDFILE");
    if (path.empty()) return;
    std::ofstream(path + ".new") << getpid() << std::flush;
    std::rename((path + ".new").c_str(), path.c_str());
}

// "lines": error lines without end. "long": one line of 16 MiB, then "END" on a line of its own.
void Flood(const std::string& kind) {
    if (kind == "lines") {
        for (unsigned long n = 0;; ++n)
            std::cout << "ОШИБКА: нет ответа от контроллера " << n << '\n';
    }
    if (kind == "long") {
        const std::string chunk(64 * 1024, 'x');
        for (int i = 0; i < 256; ++i) std::cout << chunk;
        std::cout << "\nEND" << std::endl;
    }
}

void DieBy(int signal) {
    // The default action, even where a sanitizer catches the signal, and no core file.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace

int main(int argc, char** argv) {
    Record(argc, argv);
    WritePid();
    const std::string print = Env("QOR_PROBE_PRINT");
    if (!print.empty()) {
        std::cout << print << std::endl;
    }
    Flood(Env("QOR_PROBE_FLOOD"));
    if (const std::string seconds = Env("QOR_PROBE_SLEEP"); !seconds.empty()) {
        sleep(static_cast<unsigned>(std::stoi(seconds)));
    }
    if (const std::string signal = Env("QOR_PROBE_SIGNAL"); !signal.empty()) {
        DieBy(std::stoi(signal));
    }
    const std::string code = Env("QOR_PROBE_EXIT");
    return code.empty() ? 0 : std::stoi(code);
}
