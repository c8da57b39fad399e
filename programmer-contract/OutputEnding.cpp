/*
 * Flushes both streams before testing them, so errors still held in a buffer count too.
 */
#include "programmer-contract/OutputEnding.h"

#include <ostream>

#include "programmer-contract/ExitCodes.h"

int ExitCodeAfterOutput(int code, std::ostream& out, std::ostream& err) {
    out.flush();
    err.flush();
    const bool written = !out.fail() && !err.fail();
    return code == kSuccess && !written ? kBadCommand : code;
}
