#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct ChildResult {
    bool started = false;
    std::string startError;  // why it could not be started
    int exitCode = -1;       // -1 when a signal ended it
    int signal = 0;
    bool stalled = false;  // it printed nothing for the stall time and was ended
    std::string out;       // standard output, its first MiB
    std::string err;       // standard error, about its last MiB
};

// Runs `command` directly, never through a shell (command[0] is looked up in PATH when it
// holds no slash), with standard input from /dev/null. The kernel ends it when this process
// ends. Standard output is collected; standard error is collected and handed to `onError`
// piece by piece as it arrives. A child that prints nothing on either for `stall` is killed:
// avrdude 7.1 spins forever on a serial link that has gone.
ChildResult RunChild(const std::vector<std::string>& command,
                     const std::function<void(std::string_view)>& onError,
                     std::chrono::milliseconds stall);

// From now on SIGINT, SIGTERM and SIGHUP end the running child and are remembered rather than
// ending this process at once, so it can clean up first.
void DeferInterrupts();
// The interrupting signal, or 0.
int PendingInterrupt();
