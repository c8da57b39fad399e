#pragma once

#include <array>
#include <string>
#include <vector>

#include "programmer-contract/CommandLine.h"
#include "programmer-contract/PartData.h"

// The fuse and lock bytes a run leaves on the controller: the fields of "-f" and the lock
// mode applied to the bytes as read, so the bits no field names (unused bits and SPIEN
// among them) keep what the controller holds.
struct FusePlan {
    FuseBytes before;  // as read; the lock byte after "-e" is all ones
    FuseBytes after;
    std::array<bool, kFuseByteCount> write{};  // only the bytes that change are written
    // Why the run must end before it touches the controller (the verification it asks for
    // cannot succeed); empty when it may go on.
    std::string verifyFailure;
    // For the person watching: what the controller will not take.
    std::vector<std::string> warnings;
};

// Whether the run must read the fuse and lock bytes before it can write them: only fuse
// fields need it; lock bits are written unread (see PlanRun).
bool NeedsFuseRead(const ProgrammerRequest& request);

FusePlan PlanFuseWrites(const ProgrammerRequest& request, const FuseBytes& read,
                        const PartData& part);

// After a lock byte written unread: why the lock fields and mode the run asked for are not
// what the controller now holds (`found`); empty when they are.
std::string LockFieldsFailure(const ProgrammerRequest& request, const FuseBytes& found,
                              const PartData& part);
