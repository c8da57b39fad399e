#pragma once

#include <array>
#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// A configuration that cannot be used; the message names the file and, where one is at
// fault, the line.
class ConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// avreal.conf: which avrdude programmer drives the controller, and on which port.
struct BridgeConfig {
    std::string file;                                 // where it was read, for messages
    std::string programmer;                           // avrdude's -c
    std::array<std::optional<std::string>, 3> ports;  // for -p1, -p2, -p3
    std::optional<std::string> baud;                  // decimal digits
    std::optional<std::string> bitclock;  // avrdude's -B: microseconds, or "125kHz" and the like
    // How long avrdude may print nothing before the link counts as lost: longer than the
    // slowest EEPROM write, byte by byte, of any programmer (4096 bytes at 9 ms).
    std::chrono::seconds stall{60};
    std::string avrdude = "avrdude";  // a path, or a name looked up in PATH

    // The port for "-pN"; ConfigError when the file names none.
    const std::string& Port(int lptPort) const;
};

inline constexpr std::string_view kConfigFileName = "avreal.conf";

// Reads "key = value" lines; blank lines and comment lines (the first non-blank character
// '#') are skipped, and a UTF-8 byte-order mark is allowed. Every value is checked: the file
// is not trusted.
BridgeConfig ParseBridgeConfig(std::string_view text, const std::string& file);
// ConfigError also when the file is missing, unreadable or larger than any real one.
BridgeConfig LoadBridgeConfig(const std::filesystem::path& file);
