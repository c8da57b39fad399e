#include "BridgeConfig.h"

#include "programmer-contract/StagedFile.h"

namespace {

constexpr std::size_t kLargestConfig = 64 * 1024;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && (IsBlank(text.back()) || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

// The line without its comment.
std::string_view StripComment(std::string_view line) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '#' && (i == 0 || IsBlank(line[i - 1]))) return line.substr(0, i);
    }
    return line;
}

bool IsIdentifierChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
}

class Parser {
public:
    explicit Parser(const std::string& file) { m_config.file = file; }

    void Line(std::string_view line) {
        ++m_lineNumber;
        line = Trim(StripComment(line));
        if (line.empty()) return;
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
            slot = &m_config.ports[static_cast<std::size_t>(key[4] - '1')];
        } else if (key == "baud") {
            if (value.size() > 7 || value.find_first_not_of("0123456789") != std::string::npos ||
                value.front() == '0') {
                Fail("baud must be a number of bits per second, not '" + value + "'");
            }
            slot = &m_config.baud;
        } else if (key == "avrdude") {
            if (m_avrdudeSeen) Fail("'avrdude' given twice");
            m_avrdudeSeen = true;
            m_config.avrdude = std::move(value);
            return;
        } else {
            Fail("unknown key '" + key + "'");
        }
        if (slot->has_value()) Fail("'" + key + "' given twice");
        *slot = std::move(value);
    }

    BridgeConfig m_config;
    std::size_t m_lineNumber = 0;
    bool m_avrdudeSeen = false;
};

}  // namespace

const std::string& BridgeConfig::Port(int lptPort) const {
    const std::optional<std::string>& port = ports.at(static_cast<std::size_t>(lptPort - 1));
    if (!port) {
        throw ConfigError(file + ": no 'port" + std::to_string(lptPort) + "' for -p" +
                          std::to_string(lptPort));
    }
    return *port;
}

BridgeConfig ParseBridgeConfig(std::string_view text, const std::string& file) {
    Parser parser(file);
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        parser.Line(text.substr(0, end));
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
