/*
 * Runs the simulated programmer on the arguments after the program name, then returns the exit
 * code that ExitCodeAfterOutput gives after output is done.
 */
#include <iostream>

#include "ProgrammerRun.h"
#include "programmer-contract/OutputEnding.h"

int main(int argc, char** argv) {
    const int code =
        RunProgrammer(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
    return ExitCodeAfterOutput(code, std::cout, std::cerr);
}
