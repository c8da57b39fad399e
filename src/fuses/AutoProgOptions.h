#pragma once

#include <QString>

struct AutoProgProfile;

// The assignment lists an auto-programming run puts behind "-f", built from the stored profile
// the run has read. The fuse list holds no boot lock fields; those travel in the lock list, which
// may end in a lock mode option (" -l1", " -l2"). A two-bit field whose stored bits are not both 0
// or 1 is left out.
QString AutoProgFuseOptions(const AutoProgProfile& stored);
QString AutoProgLockOptions(const AutoProgProfile& stored);
