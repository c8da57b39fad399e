/*
 * Works out the controller's clock rate from its CKSEL fuse field and the board settings, and
 * decides whether a given SCK rate can reach it.
 */
#include "ControllerClock.h"

#include <algorithm>

namespace {

const FuseFieldInfo& CkselField(const PartData& part) {
    return *std::find_if(part.fields.begin(), part.fields.end(),
                         [](const FuseFieldInfo& field) { return field.name == "cksel"; });
}

}  // namespace

long ControllerClockHz(const DeviceState& device, const FaultSettings& board) {
    const std::uint8_t cksel = device.Field(CkselField(device.Part()));
    // Example: cksel 3 gives 1000000 << 2 = 4 MHz, so 1 to 4 map to 1, 2, 4 and 8 MHz.
    if (cksel >= 1 && cksel <= 4) return 1000000L << (cksel - 1);  // the calibrated RC
    // Reached for 0 and for 5 to 8, since 1 to 4 returned above; 9 and above use the crystal.
    if (cksel <= 8) return board.externalClockHz;  // 0: an external clock; 5 to 8: RC
    return board.crystalHz;
}

// Example: at 1 MHz, SCK 200 kHz gives 800000 < 1000000 and is reachable, but 250 kHz gives
// exactly 1000000 and is not.
bool ReachableByIsp(long clockHz, long sckHz) { return clockHz > 0 && sckHz * 4 < clockHz; }
