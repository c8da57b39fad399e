/*
 * Turns box flags into the four fuse bytes and formats them as text. ComposeFuseBytes starts with
 * every bit at 1, clears the SPIEN bits of the high byte, then writes every field of kFuseFields
 * with its value from FuseFieldValue.
 */
#include "fuses/FuseBytes.h"

#include "fuses/FuseFieldTable.h"
#include "fuses/FuseOptions.h"

FuseBytes ComposeFuseBytes(const FuseSet& fuses) {
    FuseBytes bytes{0xFF, 0xFF, 0xFF, 0xFF};
    bytes[std::size_t(FuseByte::High)] &= static_cast<std::uint8_t>(~kMega128.spienMask);
    for (FuseField field : kFuseFields) {
        const FuseFieldInfo& info = field.Info();
        const char digit = FuseFieldValue(fuses, field);
        // The digit is read as one lower-case hex digit: '3' gives 3 and 'a' gives 10.
        const unsigned value = digit <= '9' ? unsigned(digit - '0') : unsigned(digit - 'a' + 10);
        std::uint8_t& byte = bytes[std::size_t(info.byte)];
        // The field's bits are cleared with its mask and the value is shifted in; bits outside the
        // mask keep their value.
        byte = static_cast<std::uint8_t>((byte & ~FieldMask(info)) | (value << info.shift));
    }
    return bytes;
}

QString FuseBytesText(const FuseBytes& bytes) {
    const auto hex = [&](FuseByte byte) {
        // Each byte is two upper-case hex digits. "0x" is added after toUpper, so the x stays
        // lower case, for example "0xE1".
        return QStringLiteral("0x") + QStringLiteral("%1")
                                          .arg(bytes[std::size_t(byte)], 2, 16, QLatin1Char('0'))
                                          .toUpper();
    };
    return QStringLiteral("lfuse %1, hfuse %2, efuse %3, lock %4")
        .arg(hex(FuseByte::Low), hex(FuseByte::High), hex(FuseByte::Extended), hex(FuseByte::Lock));
}
