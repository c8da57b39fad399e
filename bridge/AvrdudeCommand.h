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

// Where the bridge put an image of "-w" for avrdude: the part to write and the whole image to
// verify against (see WrittenImage).
struct ImagePaths {
    std::optional<std::string> written;
    std::string whole;
    bool trimmed = false;
};
struct WriteFiles {
    std::optional<ImagePaths> flash;  // none: the run writes no flash, or its image is empty
    std::optional<ImagePaths> eeprom;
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
// then the fuse and lock bytes for the listing. Each write is verified by an operation of its
// own ("-V" turns avrdude's off), so an image is written without its 0xFF stretches and
// verified whole; `wholeImages` writes the images whole, after such a verification failed.
struct RunPlan {
    std::optional<FusePlan> fuses;
    std::optional<std::vector<std::string>> command;
    // The lock byte is written unread (just the asked bits programmed) and the run's "-v" is
    // checked on the four bytes the command prints at its end (CheckLockFields).
    bool checkLock = false;
    // An image is written without its 0xFF stretches: a failed verification may be a memory
    // that was not erased, and the images are written whole once more.
    bool trimmedImages = false;
};
RunPlan PlanRun(const AvrdudeTarget& target, const ProgrammerRequest& request,
                const std::optional<FuseBytes>& read, const ReadScratch& scratch,
                const WriteFiles& images, bool wholeImages);

// The four bytes of FuseReadCommand (or of a run that reads) from what avrdude
// printed on standard output; nullopt when that is not four bytes.
std::optional<FuseBytes> ParseFuseBytes(std::string_view printed);

// The command as a POSIX shell would take it, to show and to run again by hand.
std::string ShellQuoted(const std::vector<std::string>& command);
