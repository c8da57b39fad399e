#pragma once

#include <string>
#include <string_view>
#include <vector>

// What a failed avrdude run means for the programmer's contract.
struct MappedFailure {
    int code;              // an exit code of ExitCodes.h
    std::string meaning;   // for the person watching
    std::string evidence;  // the line of avrdude's report that decided it; empty when none did
    // The programmer answered but the controller did not (no valid signature, no answer to
    // programming enable): what a controller clocked slower than the programmer's SCK shows.
    bool controllerSilent = false;
};

// Maps the report (standard error) of an avrdude run that failed onto the contract's exit
// codes by the texts avrdude 7.1 prints: 70 for a configuration avrdude refuses, 50 for an
// image file, 40 for the port, the programmer or the controller not answering (a signature
// of all ones or all zeros among them), 30 for a valid signature other than the part's, 10
// for a verification mismatch. A report that names none of them counts as 40: the run failed
// somewhere between the bridge and the controller, and that code stops the caller without
// telling it the chip or the data are at fault.
// Only avrdude's own diagnostic lines ("PROGNAME error: ...", "PROGNAME: ...") decide, and in
// them the texts of `echoed` (file names, the port: whatever avrdude repeats from its command
// line) are left out, so a file named "timeout.hex" cannot pass for a time-out.
MappedFailure MapAvrdudeFailure(std::string_view report, std::string_view progname,
                                const std::vector<std::string>& echoed);
