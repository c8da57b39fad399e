/*
 * Entry point: runs the bridge, reports its exit code after output ends, then ends by any signal
 * that arrived.
 */
#include <csignal>
#include <iostream>

#include "BridgeRun.h"
#include "ChildProcess.h"
#include "programmer-contract/OutputEnding.h"

int main(int argc, char** argv) {
    DeferInterrupts();
    const int code = ExitCodeAfterOutput(
        RunBridge(argc > 0 ? argv[0] : "", std::vector<std::string>(argv + 1, argv + argc),
                  std::cout, std::cerr),
        std::cout, std::cerr);
    // Cleaned up; now end the way the signal asked.
    if (const int signal = PendingInterrupt()) {
        // Restoring the default action first makes the re-raised signal end the process.
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
    return code;
}
