#include "SystemScan.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

namespace fs = std::filesystem;

namespace {

// More devices than any bench has; a tree that holds more is not read further.
constexpr std::size_t kMaxEntries = 1024;
constexpr std::size_t kMaxAttributeBytes = 256;

// A sysfs attribute's first line, printable characters only; nullopt when it cannot be read.
std::optional<std::string> Attribute(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text(kMaxAttributeBytes, '\0');
    in.read(text.data(), std::streamsize(text.size()));
    text.resize(std::size_t(in.gcount()));
    text = text.substr(0, text.find('\n'));
    std::string clean;
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) clean += c;
    return clean;
}

std::optional<int> HexId(const std::optional<std::string>& text) {
    if (!text || text->size() != 4) return std::nullopt;
    int value = 0;
    for (char c : *text) {
        const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                          : std::isxdigit(static_cast<unsigned char>(c))
                              ? std::tolower(c) - 'a' + 10
                              : -1;
        if (digit < 0) return std::nullopt;
        value = value * 16 + digit;
    }
    return value;
}

// The names in `dir`, sorted, at most kMaxEntries; none when it cannot be read.
std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
        if (names.size() == kMaxEntries) break;
        names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

std::string ScanRoot() {
    const char* root = std::getenv("QOR_SYSTEM_ROOT");
    return root ? root : "";
}

std::vector<UsbDevice> ScanUsbDevices(const std::string& root) {
    const fs::path devices = root + "/sys/bus/usb/devices";
    std::vector<UsbDevice> found;
    for (const std::string& name : Names(devices)) {
        const fs::path dir = devices / name;
        const std::optional<int> vid = HexId(Attribute(dir / "idVendor"));
        const std::optional<int> pid = HexId(Attribute(dir / "idProduct"));
        if (!vid || !pid) continue;  // an interface, or no device
        found.push_back({*vid, *pid, Attribute(dir / "product").value_or(""),
                         Attribute(dir / "manufacturer").value_or(""),
                         Attribute(dir / "serial").value_or("")});
    }
    return found;
}

std::vector<SerialPort> ScanSerialPorts(const std::string& root) {
    std::vector<SerialPort> ports;
    const std::string byId = "/dev/serial/by-id";
    for (const std::string& name : Names(root + byId)) {
        const fs::path link = fs::path(root + byId) / name;
        std::error_code error;
        if (!fs::exists(link, error)) continue;  // a link to a device that has gone
        // The device as the link names it (ttyUSB0), not where further links may lead.
        const fs::path target = fs::read_symlink(link, error);
        const std::string device = (error ? link : target).filename().string();
        ports.push_back({byId + "/" + name, device, link.string()});
    }
    if (!ports.empty()) return ports;
    for (const std::string& name : Names(root + "/dev")) {
        if (!name.starts_with("ttyUSB") && !name.starts_with("ttyACM")) continue;
        ports.push_back({"/dev/" + name, name, root + "/dev/" + name});
    }
    return ports;
}
