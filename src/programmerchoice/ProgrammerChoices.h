#pragma once

#include <string>
#include <vector>

#include "AvrdudeConfParser.h"
#include "SystemScan.h"

inline constexpr const char* kStandInName = "Имитатор прибора (без оборудования)";

// One line of the programmer dialog's list.
struct ProgrammerChoice {
    enum class Kind { StandIn, Usb, Serial };
    Kind kind = Kind::StandIn;
    std::string label;
    std::vector<std::string> programmerIds;  // one for a USB programmer; the choice for a port
    std::string port;                        // avrdude's -P
};

// The ids of the configuration's serial ISP programmers, the usual ones first; those usual
// ones alone when the configuration gave none.
std::vector<std::string> SerialIspIds(const AvrdudeConf& conf);

// The stand-in programmer, then each ISP programmer entry whose USB ids a connected device
// carries (an entry per id when several share a pair), then each serial port.
std::vector<ProgrammerChoice> CollectChoices(const AvrdudeConf& conf,
                                             const std::vector<UsbDevice>& devices,
                                             const std::vector<SerialPort>& ports);

// The programmer's name for people: its description up to the first comma ("USBasp"), or its
// id when the configuration does not know it.
std::string ProgrammerName(const AvrdudeConf& conf, const std::string& id);

// What the working directory's programmer is, for the window's caption: the stand-in
// programmer without avreal.conf, else "NAME (PORT)".
std::string ProgrammerInUse(const std::string& workDir, const AvrdudeConf& conf);
