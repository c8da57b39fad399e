/*
 * Passes every argument after the program name to RunAvrsim and returns its exit code.
 */
#include <iostream>

#include "AvrsimCommand.h"

int main(int argc, char** argv) {
    return RunAvrsim(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
