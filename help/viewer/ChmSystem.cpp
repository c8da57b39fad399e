/*
 * Walks the entries of a "#SYSTEM" object. FindChmSystemEntry skips the four-byte version, then
 * steps over each code, length and data entry until the code matches. ChmDefaultTopic uses it to
 * take entry 2 as text cut at its first NUL.
 */
#include "ChmSystem.h"

#include <cstdint>

namespace {

constexpr qsizetype kVersionSize = 4;
constexpr std::uint16_t kDefaultTopicCode = 2;

std::uint16_t LittleEndian16(const QByteArray& bytes, qsizetype at) {
    return std::uint16_t(std::uint8_t(bytes[at]) | (std::uint8_t(bytes[at + 1]) << 8));
}

}  // namespace

std::optional<ChmSystemEntry> FindChmSystemEntry(const QByteArray& system, std::uint16_t code) {
    // A version, then entries of a 16-bit code, a 16-bit length and that many bytes.
    for (qsizetype at = kVersionSize; system.size() - at >= 4;) {
        const std::uint16_t entryCode = LittleEndian16(system, at);
        const std::uint16_t length = LittleEndian16(system, at + 2);
        at += 4;
        // An entry whose length runs past the end stops the search, and no later entry is looked
        // at: with a 10-byte object and at = 8 after the entry's code and length, a length of 5
        // leaves only 2 bytes and gives nothing.
        if (system.size() - at < length) return std::nullopt;
        if (entryCode == code) return ChmSystemEntry{at, length};
        at += length;
    }
    return std::nullopt;
}

std::optional<QString> ChmDefaultTopic(const QByteArray& system) {
    const std::optional<ChmSystemEntry> entry = FindChmSystemEntry(system, kDefaultTopicCode);
    if (!entry) return std::nullopt;
    QByteArray topic = system.mid(entry->offset, entry->length);
    // The entry's text ends at its first NUL, so an entry of only NULs counts as naming no topic.
    if (const qsizetype end = topic.indexOf('\0'); end >= 0) topic.truncate(end);
    if (topic.isEmpty()) return std::nullopt;
    return QString::fromUtf8(topic);
}
