/*
 * Converts between FuseSet flags and the programmer's one-character field values. Composing writes
 * each field as "name=digit" in part-table order, and decoding sets a field's flags from one
 * listing character. Both directions go through FuseFieldFlags, so bit k of a digit always pairs
 * with the flag of bit k.
 */
#include "fuses/FuseOptions.h"

#include <QLatin1String>

#include "fuses/FuseFieldTable.h"

namespace {

// The longest string has fourteen tokens of at most "jtagen=0,".
constexpr qsizetype kComposedCapacity = 128;

int UpperHexDigit(QChar value) {
    const char16_t c = value.unicode();
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    // Lower-case letters and a null QChar both return -1.
    return -1;
}

}  // namespace

char FuseFieldValue(const FuseSet& fuses, FuseField field) {
    const auto flags = FuseFieldFlags(field);
    unsigned value = 0;
    for (std::size_t bit = 0; bit < flags.size(); ++bit)
        if (fuses.*flags[bit] == 0) value |= 1u << bit;
    return "0123456789abcdef"[value];
}

void AppendFuseToken(QString& options, FuseField field, char value, FuseTokenEnd end) {
    const std::string_view name = field.Info().name;
    options.append(QLatin1String(name.data(), qsizetype(name.size())));
    options.append(QLatin1Char('='));
    options.append(QLatin1Char(value));
    if (end == FuseTokenEnd::Comma) options.append(QLatin1Char(','));
}

QString ComposeFuseOptions(const FuseSet& fuses) {
    QString options;
    options.reserve(kComposedCapacity);
    for (FuseField field : kFuseFields)
        AppendFuseToken(options, field, FuseFieldValue(fuses, field),
                        field == kFuseFields.back() ? FuseTokenEnd::NoComma : FuseTokenEnd::Comma);
    return options;
}

void DecodeFuseValue(FuseSet& fuses, FuseField field, QChar value) {
    const auto flags = FuseFieldFlags(field);
    // This gives 1 for a single-bit field, 3 for a two-bit field and 15 for CKSEL, which is the
    // digit with every box clear.
    const int unprogrammed = (1 << flags.size()) - 1;
    int digit = UpperHexDigit(value);
    // -1 lands here too, so no digit, or a digit too large for the field, clears a one- or two-bit
    // field.
    if (digit < 0 || digit > unprogrammed) {
        if (flags.size() == 4) return;  // an unreadable CKSEL keeps its boxes
        digit = unprogrammed;
    }
    for (std::size_t bit = 0; bit < flags.size(); ++bit)
        fuses.*flags[bit] = ((digit >> bit) & 1) ? 0 : 1;
}
