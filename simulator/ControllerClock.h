#pragma once

#include "DeviceState.h"
#include "FaultSettings.h"

// The clock the controller runs on, in Hz, as its CKSEL fuses select it: the internal RC
// oscillator at 1, 2, 4 or 8 MHz; the board's crystal for a crystal or resonator; for an
// external clock or RC, what avrsim set (0 when none: the controller does not run).
long ControllerClockHz(const DeviceState& device, const FaultSettings& board);

// A controller answers ISP instructions only while SCK is below a quarter of its clock.
bool ReachableByIsp(long clockHz, long sckHz);
