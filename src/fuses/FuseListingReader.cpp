/*
 * The same reader, with each field's listing name and value column taken from its part-table entry
 * through ListingName and ListingValueColumn. Fields are marked in the bitset by their part-table
 * index. A line too short for a named field's column ends the read and is reported with its
 * number, counted from 1.
 */
#include "fuses/FuseListingReader.h"

#include <QIODevice>
#include <QLatin1StringView>

#include "fuses/FuseOptions.h"
#include "programmer-contract/FuseListing.h"

std::optional<FuseField> FirstUnlistedField(const FuseFieldsListed& listed) {
    for (FuseField field : kFuseFields)
        if (!listed[field.index]) return field;
    return std::nullopt;
}

std::optional<FuseField> ApplyFuseListingLine(FuseSet& fuses, QStringView line,
                                              FuseFieldsListed& listed) {
    for (FuseField field : kFuseFields) {
        const std::string name = ListingName(field.Info());
        const qsizetype at = line.indexOf(QLatin1StringView(name.data(), qsizetype(name.size())));
        // A name at index 0 does not count, just like a name that is not found.
        if (at <= 0) continue;
        const auto column = qsizetype(ListingValueColumn(field.Info()));
        // Fields earlier in kFuseFields have already been applied from this line when the short
        // one returns.
        if (line.size() < column) return field;
        DecodeFuseValue(fuses, field, line.size() == column ? QChar() : line[column]);
        listed.set(field.index);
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
    do {
        QByteArray line = listing.readLine();
        // An empty result means the end or a read error; a blank line in the listing still reads
        // as its newline.
        const bool madeNoProgress = line.isEmpty();  // the end, or a read error
        if (line.endsWith('\n')) line.chop(1);
        ++lineNumber;
        if (const auto field = ApplyFuseListingLine(fuses, QString::fromLatin1(line), listed))
            return FuseListingShortLine{lineNumber, *field};
        // Stops only after the empty line has been offered to every field.
        if (madeNoProgress) break;
    } while (!listing.atEnd());
    return std::nullopt;
}
