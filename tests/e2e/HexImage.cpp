/*
 * Parses Intel HEX text into a map from absolute address to byte, checking each record's length
 * and checksum before using it. Extended segment (02) and extended linear (04) records set a base
 * that is added to each data record's 16-bit offset. The end record (01) returns the map, and text
 * without one throws.
 */
#include "HexImage.h"

#include <QList>
#include <stdexcept>

std::map<std::uint32_t, std::uint8_t> ParseIntelHex(const QByteArray& text) {
    std::map<std::uint32_t, std::uint8_t> bytes;
    std::uint32_t base = 0;
    for (QByteArray line : text.split('\n')) {
        line = line.trimmed();
        if (line.isEmpty()) continue;
        if (line[0] != ':') throw std::runtime_error("not a record: " + line.toStdString());
        const QByteArray record = QByteArray::fromHex(line.mid(1));
        // A decoded record is count, two offset bytes, type, count data bytes and checksum, so its
        // size must be exactly 5 plus the count; a count of 4 needs 9 bytes.
        if (record.size() < 5 || record.size() != 5 + static_cast<unsigned char>(record[0]))
            throw std::runtime_error("bad record length: " + line.toStdString());
        std::uint8_t sum = 0;
        // The uint8_t sum wraps modulo 256, so the bytes including the checksum must add up to
        // zero.
        for (char c : record) sum += static_cast<std::uint8_t>(c);
        if (sum != 0) throw std::runtime_error("bad checksum: " + line.toStdString());
        const auto at = [&](int i) { return static_cast<std::uint8_t>(record[i]); };
        const std::uint32_t offset = (at(1) << 8) | at(2);
        switch (at(3)) {
            case 0x00:
                // A later record for the same address overwrites the earlier byte.
                for (int i = 0; i < at(0); ++i) bytes[base + offset + i] = at(4 + i);
                break;
            case 0x01:
                return bytes;
            case 0x02:
                // A segment base is the value times 16, while a linear base at 189 is the upper 16
                // bits of a 32-bit address.
                base = ((at(4) << 8) | at(5)) << 4;
                break;
            case 0x04:
                base = ((at(4) << 8) | at(5)) << 16;
                break;
            default:
                throw std::runtime_error("unknown record type: " + line.toStdString());
        }
    }
    throw std::runtime_error("no end record");
}
