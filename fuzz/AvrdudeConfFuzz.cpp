// The text of an avrdude configuration, read as the programmer dialog reads the system's.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "programmerchoice/AvrdudeConfParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const AvrdudeConf conf =
        ParseAvrdudeConf(std::string_view(reinterpret_cast<const char*>(data), size));
    // The dialog offers every id and matches USB ids against sysfs' four hex digits.
    for (const AvrdudeProgrammer& entry : conf.programmers) {
        if (entry.ids.empty()) __builtin_trap();
        for (const auto& id : entry.ids)
            if (id.empty()) __builtin_trap();
        if (entry.usbVid < -1 || entry.usbVid > 0xFFFF) __builtin_trap();
        for (const int pid : entry.usbPids)
            if (pid < 0 || pid > 0xFFFF) __builtin_trap();
    }
    return 0;
}
