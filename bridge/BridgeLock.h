#pragma once

#include <filesystem>
#include <optional>

#include "AvrdudeCommand.h"
#include "programmer-contract/RunLock.h"

// One bridge run at a time on a programmer and its port, whichever working directory and user
// each run comes from: two runs interleaved on one programmer fail both, and one's chip erase
// can wipe what the other wrote. Held from before the first avrdude call to the run's end;
// a run that finds it taken waits a few seconds, then ends with 40 naming the holder.
class BridgeLock {
public:
    explicit BridgeLock(const AvrdudeTarget& target);  // RunFailure

private:
    std::optional<RunLock> m_lock;
};

// The lock file of a programmer and port: a port that is a file (a serial device, found by
// any of its names) is one programmer whatever its id; "usb" and the like are one per id.
// They live in /run/lock, where every user may take a device lock, or else the temporary
// directory.
std::filesystem::path BridgeLockFile(const AvrdudeTarget& target);
