/*
 * Turns the text of avreal.conf into a BridgeConfig, checking every key and value and throwing
 * ConfigError with the file and line at the first bad one. ParseBridgeConfig drops a leading
 * byte-order mark and hands each newline-ended piece to Parser::Line, which trims it, skips blank
 * and comment lines, splits at the first '=' and passes key and value to Set. Set validates per
 * key and rejects any key given twice, through filled optionals or the seen flags. Finish runs
 * last and requires a programmer. LoadBridgeConfig reads the file under a size cap and rethrows a
 * FileError as ConfigError.
 */
#include "BridgeConfig.h"

#include "programmer-contract/StagedFile.h"

namespace {

// Passed to ReadFile as the largest file accepted.
constexpr std::size_t kLargestConfig = 64 * 1024;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && (IsBlank(text.back()) || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

// A comment fills a line of its own: ports such as "/dev/serial/by-id/usb-Board #1" hold
// '#' after a blank, and cutting them there would run against another port.
bool IsComment(std::string_view trimmedLine) {
    return !trimmedLine.empty() && trimmedLine.front() == '#';
}

// What avrdude 7.1 takes after -B: a positive number (microseconds), or one followed by
// "Hz", "kHz" or "MHz".
bool IsBitclock(std::string_view value) {
    // "Hz" is tried last because "125kHz" also ends with "Hz"; stripping that first would leave
    // "125k", which fails the digit check.
    for (std::string_view unit : {"kHz", "MHz", "Hz"}) {
        if (value.ends_with(unit)) {
            value.remove_suffix(unit.size());
            break;
        }
    }
    const std::size_t point = value.find('.');
    const std::string_view whole = value.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : value.substr(point + 1);
    const auto digits = [](std::string_view text) {
        return text.find_first_not_of("0123456789") == std::string_view::npos;
    };
    // For example, "0.5" splits into whole "0" and fraction "5" and passes; "1." fails on the
    // empty fraction and ".5" on the empty whole part.
    const bool wellFormed = !whole.empty() && value.size() <= 12 && digits(whole) &&
                            digits(fraction) &&
                            (point == std::string_view::npos || !fraction.empty());
    // Rejects values made only of zeros and points, such as "0" or "0.00", so the number is
    // positive.
    return wellFormed && value.find_first_not_of("0.") != std::string_view::npos;
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsIdentifierChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
}

class Parser {
public:
    explicit Parser(const std::string& file) { m_config.file = file; }

    void Line(std::string_view line) {
        // Counted before the blank and comment checks, so Fail names the 1-based line in the file.
        ++m_lineNumber;
        line = Trim(line);
        if (line.empty() || IsComment(line)) return;
        // Only the first '=' splits, so a value may itself hold '='.
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) Fail("expected 'key = value'");
        const std::string key(Trim(line.substr(0, equals)));
        if (key.empty()) Fail("expected 'key = value'");
        for (char c : key) {
            if (!IsIdentifierChar(c)) Fail("expected 'key = value'");
        }
        const std::string_view value = Trim(line.substr(equals + 1));
        if (value.empty()) Fail("'" + key + "' has no value");
        for (char c : value) {
            const auto byte = static_cast<unsigned char>(c);
            // Trim removes only outer blanks, so a tab inside a value is refused here too.
            if (byte < 0x20 || byte == 0x7F) Fail("'" + key + "' holds a control character");
        }
        // avrdude takes each value as one argument; one that starts with '-' could be read
        // as an option of its own.
        if (value.front() == '-') Fail("'" + key + "' must not start with '-'");
        Set(key, std::string(value));
    }

    BridgeConfig Finish() {
        if (m_config.programmer.empty()) {
            throw ConfigError(m_config.file + ": no 'programmer' (the avrdude programmer id)");
        }
        return m_config;
    }

private:
    [[noreturn]] void Fail(const std::string& what) const {
        throw ConfigError(m_config.file + ":" + std::to_string(m_lineNumber) + ": " + what);
    }

    void Set(const std::string& key, std::string value) {
        std::optional<std::string>* slot = nullptr;
        if (key == "programmer") {
            for (char c : value) {
                if (!IsIdentifierChar(c)) Fail("'" + value + "' is no avrdude programmer id");
            }
            if (!m_config.programmer.empty()) Fail("'programmer' given twice");
            m_config.programmer = std::move(value);
            return;
        }
        if (key == "port1" || key == "port2" || key == "port3") {
            // key[4] is the digit of "portN": "port2" fills index 1.
            slot = &m_config.ports[static_cast<std::size_t>(key[4] - '1')];
        } else if (key == "baud") {
            // Up to seven digits with no leading zero: "0" and "0115200" are refused. Line has
            // already refused an empty value, so front() is valid.
            if (value.size() > 7 || value.find_first_not_of("0123456789") != std::string::npos ||
                value.front() == '0') {
                Fail("baud must be a number of bits per second, not '" + value + "'");
            }
            slot = &m_config.baud;
        } else if (key == "bitclock") {
            if (!IsBitclock(value)) {
                Fail(
                    "bitclock must be a period in microseconds or a frequency such as "
                    "'125kHz', not '" +
                    value + "'");
            }
            slot = &m_config.bitclock;
        } else if (key == "stall") {
            if (m_stallSeen) Fail("'stall' given twice");
            // The length check runs before stoi, so stoi only sees one to four digits and cannot
            // overflow; "3600" passes and "3601" fails.
            if (value.size() > 4 || value.find_first_not_of("0123456789") != std::string::npos ||
                value.front() == '0' || std::stoi(value) > 3600) {
                Fail("stall must be a number of seconds from 1 to 3600, not '" + value + "'");
            }
            m_stallSeen = true;
            m_config.stall = std::chrono::seconds(std::stoi(value));
            return;
        } else if (key == "avrdude") {
            if (m_avrdudeSeen) Fail("'avrdude' given twice");
            m_avrdudeSeen = true;
            m_config.avrdude = std::move(value);
            return;
        } else {
            Fail("unknown key '" + key + "'");
        }
        // Reached only for the port, baud and bitclock keys, the ones whose slot is an optional.
        if (slot->has_value()) Fail("'" + key + "' given twice");
        *slot = std::move(value);
    }

    BridgeConfig m_config;
    std::size_t m_lineNumber = 0;
    bool m_avrdudeSeen = false;
    bool m_stallSeen = false;
};

}  // namespace

const std::string& BridgeConfig::Port(int lptPort) const {
    // Ports -p1 to -p3 map to indexes 0 to 2; any other number makes at() throw std::out_of_range
    // rather than ConfigError.
    const std::optional<std::string>& port = ports.at(static_cast<std::size_t>(lptPort - 1));
    if (!port) {
        throw ConfigError(file + ": no 'port" + std::to_string(lptPort) + "' for -p" +
                          std::to_string(lptPort));
    }
    return *port;
}

BridgeConfig ParseBridgeConfig(std::string_view text, const std::string& file) {
    Parser parser(file);
    // Editors on other systems save UTF-8 with a byte-order mark.
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        text.remove_prefix(kByteOrderMark.size());
    }
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        parser.Line(text.substr(0, end));
        // A last line without '\n' is still parsed; after a trailing '\n' the text is empty and
        // the loop ends without an extra call.
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return parser.Finish();
}

BridgeConfig LoadBridgeConfig(const std::filesystem::path& file) {
    try {
        return ParseBridgeConfig(ReadFile(file, kLargestConfig), file.string());
    } catch (const FileError& error) {
        throw ConfigError(error.what());
    }
}
