#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CommandLine.h"
#include "FusePlan.h"
#include "PartData.h"

// How avrdude reaches the controller: from avreal.conf and the run's "-pN".
struct AvrdudeTarget {
    std::string executable;
    std::string programmer;
    std::string port;
    std::optional<std::string> baud;
};

// Where avrdude puts the memories a "-r" run reads, before they become the named files.
struct ReadScratch {
    std::string flash;
    std::string eeprom;
};

// "avrdude -p m128 -c ID -P PORT [-b BAUD]": connects and checks the signature.
std::vector<std::string> AvrdudeBase(const AvrdudeTarget& target);
// Reads the four fuse and lock bytes to standard output.
std::vector<std::string> FuseReadCommand(const AvrdudeTarget& target);
// The run itself, in the order the stand-in programmer keeps: erase; fuses; flash; EEPROM;
// lock byte (last, so LB1 cannot refuse this run's own flash and EEPROM); reads, then the
// fuse and lock bytes for the listing. `plan` is null when no fuse or lock byte is written.
std::vector<std::string> RunCommand(const AvrdudeTarget& target, const ProgrammerRequest& request,
                                    const FusePlan* plan, const ReadScratch& scratch);
// Whether a command does more than connect.
bool HasOperations(const std::vector<std::string>& command);

// The four bytes of FuseReadCommand (or the end of a reading RunCommand) from what avrdude
// printed on standard output; nullopt when that is not four bytes.
std::optional<FuseBytes> ParseFuseBytes(std::string_view printed);

// The command as a POSIX shell would take it, to show and to run again by hand.
std::string ShellQuoted(const std::vector<std::string>& command);
