#pragma once

#include <string>
#include <vector>

#include "platform/Services.h"
#include "programmer-contract/CommandLine.h"

// What a started run asks of the programmer, read from its arguments with the programmer's own
// grammar, so a test finds a run by what it does rather than by pieces of its command line.
inline ProgrammerRequest RequestedRun(const ProcessRequest& request) {
    std::vector<std::string> arguments;
    for (const QString& argument : request.arguments) arguments.push_back(argument.toStdString());
    return ParseCommandLine(arguments, kMega128);
}
