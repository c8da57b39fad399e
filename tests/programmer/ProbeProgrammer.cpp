// A stand-in programmer for the runner's tests. It records how it was started into the file
// named by QOR_PROBE_RECORD: its executable, its current directory, what it read from standard
// input, then its arguments, each field ended by a NUL. Other variables make it print a text,
// sleep, die by a signal or exit with a code.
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

}  // namespace

int main(int argc, char** argv) {
    Record(argc, argv);
    const std::string print = Env("QOR_PROBE_PRINT");
    if (!print.empty()) {
        std::cout << print << std::endl;
    }
    if (const std::string seconds = Env("QOR_PROBE_SLEEP"); !seconds.empty()) {
        sleep(static_cast<unsigned>(std::stoi(seconds)));
    }
    if (const std::string signal = Env("QOR_PROBE_SIGNAL"); !signal.empty()) {
        std::raise(std::stoi(signal));
    }
    const std::string code = Env("QOR_PROBE_EXIT");
    return code.empty() ? 0 : std::stoi(code);
}
