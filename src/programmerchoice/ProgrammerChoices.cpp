#include "ProgrammerChoices.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "BridgeConfig.h"
#include "ProgrammerEntry.h"

namespace {

// Offered first on every serial port, whatever the configuration lists.
constexpr const char* kUsualSerialIds[] = {"stk500v1", "avrisp", "stk500v2"};

// Returns the first entry, in file order, that lists id, or null when none does.
const AvrdudeProgrammer* Find(const AvrdudeConf& conf, const std::string& id) {
    for (const AvrdudeProgrammer& entry : conf.programmers)
        if (std::find(entry.ids.begin(), entry.ids.end(), id) != entry.ids.end()) return &entry;
    return nullptr;
}

// %04x pads each id to four hex digits, e.g. vid 1 and pid 42 give 0001:002a; product and serial
// number are added only when known.
std::string UsbLabel(const std::string& name, const std::string& id, const UsbDevice& device) {
    char ids[16];
    std::snprintf(ids, sizeof ids, "%04x:%04x", device.vid, device.pid);
    std::string label = name + " — " + id + " (USB " + ids;
    if (!device.product.empty()) label += ", " + device.product;
    if (!device.serial.empty()) label += ", № " + device.serial;
    return label + ")";
}

}  // namespace

std::vector<std::string> SerialIspIds(const AvrdudeConf& conf) {
    // The usual ids come first; configuration ids follow in file order, each id only once.
    std::vector<std::string> ids(std::begin(kUsualSerialIds), std::end(kUsualSerialIds));
    for (const AvrdudeProgrammer& entry : conf.programmers) {
        // Only serial entries that program by ISP add ids.
        if (!entry.IsSerial() || !ProgramsByIsp(entry.progModes)) continue;
        for (const std::string& id : entry.ids)
            if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    }
    return ids;
}

std::vector<ProgrammerChoice> CollectChoices(const AvrdudeConf& conf,
                                             const std::vector<UsbDevice>& devices,
                                             const std::vector<SerialPort>& ports) {
    std::vector<ProgrammerChoice> choices;
    choices.push_back({ProgrammerChoice::Kind::StandIn, kStandInName, {}, ""});
    for (const UsbDevice& device : devices) {
        for (const AvrdudeProgrammer& entry : conf.programmers) {
            // Serial entries never match a USB device; an entry must carry the device's vid and
            // list its pid.
            if (entry.IsSerial() || !ProgramsByIsp(entry.progModes) || entry.usbVid != device.vid)
                continue;
            if (std::find(entry.usbPids.begin(), entry.usbPids.end(), device.pid) ==
                entry.usbPids.end())
                continue;
            // An entry with several ids gives one line per id, each carrying that single id and
            // the port "usb".
            for (const std::string& id : entry.ids)
                choices.push_back({ProgrammerChoice::Kind::Usb,
                                   UsbLabel(ProgrammerName(conf, id), id, device),
                                   {id},
                                   "usb"});
        }
    }
    // Computed once and shared by every port's line.
    const std::vector<std::string> serialIds = SerialIspIds(conf);
    for (const SerialPort& port : ports)
        choices.push_back({ProgrammerChoice::Kind::Serial,
                           "Последовательный порт " + port.name + " (" + port.device + ")",
                           serialIds, port.path});
    return choices;
}

std::string ProgrammerName(const AvrdudeConf& conf, const std::string& id) {
    const AvrdudeProgrammer* entry = Find(conf, id);
    // Unknown ids and entries without a description fall back to the id itself.
    if (!entry || entry->desc.empty()) return id;
    // find gives npos when there is no comma, and substr then keeps the whole description; "Foo,
    // bar" gives "Foo".
    return entry->desc.substr(0, entry->desc.find(','));
}

std::string ProgrammerInUse(const std::string& workDir, const AvrdudeConf& conf) {
    const std::filesystem::path file = std::filesystem::path(workDir) / kConfigFileName;
    std::error_code error;
    if (!std::filesystem::exists(file, error)) return kStandInName;
    try {
        const BridgeConfig config = LoadBridgeConfig(file);
        return ProgrammerName(conf, config.programmer) + " (" + config.Port(1) + ")";
    } catch (const ConfigError&) {
        return "avrdude (avreal.conf не прочитан)";
    }
}
