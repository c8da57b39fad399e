#pragma once

#include <iosfwd>

// The exit code of a run once its standard output and error are flushed. A run that could not
// print everything (a full disk, a closed pipe) does not end as a success, since its caller
// takes what it printed, the fuse listing above all, as complete: it ends with 70, the code of
// an internal failure. A run that failed already keeps its own code, which says more.
int ExitCodeAfterOutput(int code, std::ostream& out, std::ostream& err);
