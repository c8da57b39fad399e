// The bytes of the stand-in programmer's "device.bin" and "faults.txt", each read as the
// simulator reads it at the start of a run; whatever reads is written and read back the same.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "DeviceStore.h"
#include "FaultSettings.h"
#include "programmer-contract/PartData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    if (const std::optional<DeviceState> device = DecodeDeviceState(bytes, kMega128)) {
        const std::optional<DeviceState> again =
            DecodeDeviceState(EncodeDeviceState(*device), kMega128);
        if (!again || !(*again == *device)) __builtin_trap();
    }

    try {
        const FaultSettings faults = ParseFaultSettings(bytes);
        if (!(ParseFaultSettings(FormatFaultSettings(faults)) == faults)) __builtin_trap();
    } catch (const FaultSettingsError&) {
    }
    return 0;
}
