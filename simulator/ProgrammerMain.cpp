#include <iostream>

#include "ProgrammerRun.h"

int main(int argc, char** argv) {
    return RunProgrammer(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
