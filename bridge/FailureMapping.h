#pragma once

#include <string>
#include <string_view>

// What a failed avrdude run means for the programmer's contract.
struct MappedFailure {
    int code;              // an exit code of ExitCodes.h
    std::string meaning;   // for the person watching
    std::string evidence;  // the line of avrdude's report that decided it; empty when none did
};

// Maps the report (standard error) of an avrdude run that failed onto the contract's exit
// codes by the texts avrdude 7.1 prints: 70 for a configuration avrdude refuses, 50 for an
// image file, 40 for the port, the programmer or the controller not answering, 30 for a
// signature other than the part's, 10 for a verification mismatch. A report that names none
// of them counts as 40: the run failed somewhere between the bridge and the controller, and
// that code stops the caller without telling it the chip or the data are at fault.
MappedFailure MapAvrdudeFailure(std::string_view report);
