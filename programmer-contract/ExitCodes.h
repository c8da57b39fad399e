#pragma once

// The programmer's exit codes, as the application reads them.
enum ExitCode : int {
    kSuccess = 0,
    kVerifyFailed = 10,  // memory not erased, or verification failed
    kChipUnknown = 30,
    kNoConnection = 40,  // adapter or controller not reachable
    kFileFailed = 50,    // cannot read or create a file
    kBadCommand = 70,    // bad command or port
};
