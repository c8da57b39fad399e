#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A programmer entry of avrdude's configuration, with what its parent gave it.
struct AvrdudeProgrammer {
    std::vector<std::string> ids;
    std::string desc;
    std::string progModes;       // "PM_TPI | PM_ISP"
    std::string connectionType;  // "usb", "serial", ...
    int usbVid = -1;             // -1: none given
    std::vector<int> usbPids;

    bool IsSerial() const { return connectionType == "serial"; }
};

struct AvrdudeConf {
    std::vector<AvrdudeProgrammer> programmers;
    std::string error;  // empty when the whole file was read
};

// Reads the programmer entries of an avrdude.conf text: `programmer [parent "ID"] key = value
// ...; ;` blocks, among `part` blocks and top-level settings, which are skipped. Only id,
// desc, prog_modes, connection_type, usbvid and usbpid are kept. The file is not trusted: a
// text avrdude would refuse (an unterminated string, a stray character, a block never closed)
// ends the reading with `error` naming the line, and the entries read before it are kept.
AvrdudeConf ParseAvrdudeConf(std::string_view text);

// The system's configuration file under `root`, read whole up to a size no real one reaches.
AvrdudeConf LoadAvrdudeConf(const std::string& root);
