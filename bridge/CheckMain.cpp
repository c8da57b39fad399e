// qor-check-programmer PROGRAMMER PORT [--baud=N] [--bitclock=PERIOD] [--avrdude=PATH]:
// one avrdude call that connects to the controller and reads its signature, writing nothing;
// prints one line saying what it found (ConnectionCheck.h), for qor's programmer dialog.
#include <chrono>
#include <iostream>
#include <string>

#include "ChildProcess.h"
#include "ConnectionCheck.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: qor-check-programmer PROGRAMMER PORT [--baud=N] [--bitclock=PERIOD] "
                     "[--avrdude=PATH]\n";
        return 2;
    }
    AvrdudeTarget target{"avrdude", argv[1], argv[2], std::nullopt, std::nullopt};
    for (int i = 3; i < argc; ++i) {
        const std::string option = argv[i];
        const std::size_t equals = option.find('=');
        const std::string key = option.substr(0, equals);
        const std::string value = equals == std::string::npos ? "" : option.substr(equals + 1);
        if (key == "--baud" && !value.empty()) {
            target.baud = value;
        } else if (key == "--bitclock" && !value.empty()) {
            target.bitclock = value;
        } else if (key == "--avrdude" && !value.empty()) {
            target.executable = value;
        } else {
            std::cerr << "qor-check-programmer: unknown option " << option << "\n";
            return 2;
        }
    }
    DeferInterrupts();
    // A programmer that has gone quiet for this long will not answer a signature read.
    std::cout << FormatCheckResult(CheckConnection(target, std::chrono::seconds(20))) << "\n";
    return std::cout.flush() ? 0 : 70;
}
