#pragma once

#include <QByteArray>
#include <cstdint>
#include <map>

// The bytes an Intel HEX text sets, by address (record types 00, 02, 04 and 01).
// Throws on a malformed record, so a test never compares half an image.
std::map<std::uint32_t, std::uint8_t> ParseIntelHex(const QByteArray& text);
