// Stands in for avrdude in the bridge's tests: records each call, keeps four fuse bytes,
// carries out "-U" operations on files as avrdude does (an erase clears the lock bits), and
// fails when told to.
// Its directory is $FAKE_AVRDUDE_DIR:
//   calls.txt         appended: the command of each call, one word per line, then "--"
//   fuses.txt         the fuse bytes "lfuse hfuse efuse lock" in hex (a new device if absent)
//   read-flash.hex    what a flash read writes (read-eeprom.hex likewise; else an empty image)
//   fail.txt          "N" on its first line: call N (counted from 1) prints the rest of the
//                     file on standard error, after its operations, and ends with 1; "N+":
//                     call N and every later one
//   stall.txt         when present, a call hangs without a word, as avrdude on a dropped link
//   modes.txt         the prog_modes of the programmer's entry ("-c ID/At", not counted as a
//                     call); PM_ISP if absent, no entry at all if the file is empty
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string g_dir;

std::string Slurp(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

int CallNumber() {
    std::ifstream calls(g_dir + "/calls.txt");
    int count = 0;
    for (std::string line; std::getline(calls, line);) count += line == "--" ? 1 : 0;
    return count;
}

}  // namespace

int main(int argc, char** argv) {
    const char* dir = std::getenv("FAKE_AVRDUDE_DIR");
    if (!dir) return 99;
    g_dir = dir;
    bool ok = false;
    if (argc == 3 && std::string(argv[1]) == "-c" && std::string(argv[2]).ends_with("/At")) {
        const std::string id = std::string(argv[2]).substr(0, std::string(argv[2]).size() - 3);
        std::string modes = Slurp(g_dir + "/modes.txt", ok);
        if (!ok) modes = "PM_ISP";
        if (!modes.empty()) {
            std::printf(".prog\t%s\tid\t\"%s\"\n.prog\t%s\tprog_modes\t%s\n", id.c_str(),
                        id.c_str(), id.c_str(), modes.c_str());
        }
        return 0;
    }
    const int call = CallNumber() + 1;
    {
        std::ofstream calls(g_dir + "/calls.txt", std::ios::app);
        for (int i = 0; i < argc; ++i) calls << argv[i] << "\n";
        calls << "--\n";
    }

    if (std::ifstream(g_dir + "/stall.txt")) {
        for (;;) ::pause();
    }
    std::map<std::string, unsigned> fuses = {
        {"lfuse", 0xE1}, {"hfuse", 0x99}, {"efuse", 0xFD}, {"lock", 0xFF}};
    std::istringstream saved(Slurp(g_dir + "/fuses.txt", ok));
    if (ok)
        saved >> std::hex >> fuses["lfuse"] >> fuses["hfuse"] >> fuses["efuse"] >> fuses["lock"];

    std::cerr << "\navrdude: AVR device initialized and ready to accept instructions\n"
              << "avrdude: device signature = 0x1e9702 (probably m128)\n";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-e") {
            std::cerr << "avrdude: erasing chip\n";
            fuses["lock"] = 0xFF;
        }
        if (arg != "-U" || i + 1 == argc) continue;
        std::vector<std::string> parts;
        std::stringstream op(argv[++i]);
        for (std::string part; std::getline(op, part, ':');) parts.push_back(part);
        if (parts.size() != 4) return 98;
        const std::string& memory = parts[0];
        const std::string& file = parts[2];
        if (parts[1] == "r" && file == "-") {
            std::cerr << "avrdude: reading " << memory << " memory ...\n";
            std::printf("0x%02x\n", fuses.at(memory));
        } else if (parts[1] == "r") {
            std::cerr << "avrdude: reading " << memory << " memory ...\n";
            std::string image = Slurp(g_dir + "/read-" + memory + ".hex", ok);
            if (!ok) image = ":00000001FF\n";
            std::ofstream(file, std::ios::binary) << image;
        } else if (parts[3] == "m") {
            std::cerr << "avrdude: writing 1 byte " << memory << " ...\n";
            fuses.at(memory) = static_cast<unsigned>(std::stoul(file, nullptr, 16));
        } else {
            std::ifstream image(file);
            if (!image) {
                std::cerr << "avrdude OS error: file " << file << " is not readable\n";
                return 1;
            }
            std::cerr << "avrdude: writing 32 bytes " << memory << " ...\n";
        }
    }
    {
        std::ofstream state(g_dir + "/fuses.txt");
        state << std::hex << fuses["lfuse"] << ' ' << fuses["hfuse"] << ' ' << fuses["efuse"] << ' '
              << fuses["lock"] << "\n";
    }
    std::istringstream fail(Slurp(g_dir + "/fail.txt", ok));
    int failing = 0;
    const bool fails = ok && (fail >> failing);
    const bool andLater = fails && fail.peek() == '+';
    if (andLater) fail.get();
    if (fails && (failing == call || (andLater && call > failing))) {
        std::string rest((std::istreambuf_iterator<char>(fail)), {});
        std::cerr << rest;
        return 1;
    }
    std::cerr << "\navrdude done.  Thank you.\n\n";
    return 0;
}
