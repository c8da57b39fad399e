#pragma once

#include "BareSpawn.h"
#include "platform/Services.h"

// The program and arguments of a launcher request, started bare.
inline BareSpawn BareSpawnOf(const ProcessRequest& request, bool quiet = false) {
    std::vector<std::string> argv{request.program.toStdString()};
    for (const QString& argument : request.arguments) argv.push_back(argument.toStdString());
    return BareSpawn(std::move(argv), quiet);
}
