/*
 * Reads the programmer's fuse listing into a FuseSet. Each line is searched for every field's
 * listing name. The value character is read at a column set by the name's length, and each field
 * found is marked in a bitset, so a caller can ask which field never appeared. A line too short to
 * reach its value column stops the whole read, and that line is reported by its number.
 */
#include "fuses/FuseListing.h"

#include <QIODevice>
#include <QLatin1StringView>

#include "fuses/FuseFieldTable.h"
#include "fuses/FuseOptions.h"

qsizetype FuseListingColumn(FuseField field) {
    // The column counts from the start of the line, not from where the name was found: a
    // five-character name puts the value at index 9.
    return qsizetype(FuseListingName(field).size()) + 4;
}

std::optional<FuseField> FirstUnlistedField(const FuseFieldsListed& listed) {
    for (std::size_t place = 0; place < kFuseFields.size(); ++place)
        if (!listed[place]) return kFuseFields[place];
    return std::nullopt;
}

std::optional<FuseField> ApplyFuseListingLine(FuseSet& fuses, QStringView line,
                                              FuseFieldsListed& listed) {
    for (std::size_t place = 0; place < kFuseFields.size(); ++place) {
        const FuseField field = kFuseFields[place];
        const std::string_view name = FuseListingName(field);
        const qsizetype at = line.indexOf(QLatin1StringView(name.data(), qsizetype(name.size())));
        // Both results are skipped: -1 because the name is absent, and 0 because the name starts
        // the line.
        if (at <= 0) continue;
        const qsizetype column = FuseListingColumn(field);
        if (line.size() < column) return field;
        // A line that ends exactly at the column passes a null QChar, which DecodeFuseValue treats
        // as no digit.
        DecodeFuseValue(fuses, field, line.size() == column ? QChar() : line[column]);
        listed.set(place);
    }
    return std::nullopt;
}

std::optional<FuseListingShortLine> ApplyFuseListing(FuseSet& fuses, QIODevice& listing) {
    FuseFieldsListed listed;
    return ApplyFuseListing(fuses, listing, listed);
}

std::optional<FuseListingShortLine> ApplyFuseListing(FuseSet& fuses, QIODevice& listing,
                                                     FuseFieldsListed& listed) {
    int lineNumber = 0;
    // do-while, so one line is read even from a device already at its end.
    do {
        QByteArray line = listing.readLine();
        const bool madeNoProgress = line.isEmpty();  // the end, or a read error
        if (line.endsWith('\n')) line.chop(1);
        ++lineNumber;
        if (const auto field = ApplyFuseListingLine(fuses, QString::fromLatin1(line), listed))
            return FuseListingShortLine{lineNumber, *field};
        // The empty read is applied like any line before the loop stops, so a device that stops
        // yielding data cannot keep the loop running.
        if (madeNoProgress) break;
    } while (!listing.atEnd());
    return std::nullopt;
}
