#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "programmer-contract/FuseAssignments.h"
#include "programmer-contract/PartData.h"

class CommandLineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What one programmer run is asked to do.
struct ProgrammerRequest {
    bool erase = false;
    bool write = false;
    bool verify = false;
    bool read = false;
    bool detailedReport = false;  // "-!"
    int lockMode = 0;             // 0, or 1/2 from "-l1"/"-l2"
    int port = 1;
    int clockKHz = 0;                       // 0 when not given
    char adapter = 0;                       // 0 when not given
    std::optional<std::string> flashFile;   // "-c"
    std::optional<std::string> eepromFile;  // "-d"
    std::vector<FuseAssignment> fuses;      // "-f"
};

// Parses the arguments after the program name. Throws CommandLineError for an unknown or
// malformed option, a port outside 1 to 3 or a missing target.
ProgrammerRequest ParseCommandLine(const std::vector<std::string>& args, const PartData& part);
