#pragma once

#include "BareSpawn.h"
#include "platform/Services.h"
#include "programmer/DeviceProgrammer.h"
#include "programmer/ProgrammerRunner.h"

// The program and arguments of a launcher request, started bare.
inline BareSpawn BareSpawnOf(const ProcessRequest& request, bool quiet = false) {
    std::vector<std::string> argv{request.program.toStdString()};
    for (const QString& argument : request.arguments) argv.push_back(argument.toStdString());
    return BareSpawn(std::move(argv), quiet);
}

// One step of an operation, its command line composed as the program composes it, started
// bare with its output dropped.
inline BareSpawn BareStepOf(const DeviceProgrammer& programmer, OptionText step,
                            const QString& argument) {
    return BareSpawnOf(LaunchRequest(programmer.Compose(step, argument), ProcessWindow::Shown),
                       true);
}
