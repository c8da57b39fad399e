#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FusePlan.h"
#include "programmer-contract/CommandLine.h"
#include "programmer-contract/PartData.h"

// How avrdude reaches the controller: from avreal.conf and the run's "-pN".
struct AvrdudeTarget {
    std::string executable;
    std::string programmer;
    std::string port;
    std::optional<std::string> baud;
    std::optional<std::string> bitclock;  // avrdude's -B: the SCK period, or a frequency
};

// Where avrdude puts the memories a "-r" run reads, before they become the named files.
struct ReadScratch {
    std::string flash;
    std::string eeprom;
};

// "avrdude -p m128 -c ID -P PORT [-b BAUD] [-B BITCLOCK]": connects and checks the signature.
std::vector<std::string> AvrdudeBase(const AvrdudeTarget& target);
// Reads the four fuse and lock bytes to standard output.
std::vector<std::string> FuseReadCommand(const AvrdudeTarget& target);

// What a run does once the fuse and lock bytes are known (`read`, when NeedsFuseRead asked
// for them): the bytes it writes, and its avrdude command, which is left out when a fuse read
// has already reached the controller and nothing is left to do.
// The command keeps the stand-in programmer's order: erase; fuses (high before low); flash;
// EEPROM; the lock byte (last, so LB1 cannot refuse the run's own flash and EEPROM); reads,
// then the fuse and lock bytes for the listing.
struct RunPlan {
    std::optional<FusePlan> fuses;
    std::optional<std::vector<std::string>> command;
};
RunPlan PlanRun(const AvrdudeTarget& target, const ProgrammerRequest& request,
                const std::optional<FuseBytes>& read, const ReadScratch& scratch);

// The four bytes of FuseReadCommand (or of a run that reads) from what avrdude
// printed on standard output; nullopt when that is not four bytes.
std::optional<FuseBytes> ParseFuseBytes(std::string_view printed);

// The command as a POSIX shell would take it, to show and to run again by hand.
std::string ShellQuoted(const std::vector<std::string>& command);
