#pragma once

#include <QStringView>
#include <bitset>
#include <optional>

#include "fuses/FuseField.h"
#include "fuses/FuseSet.h"

class QIODevice;

// The fields a listing gave a value for, by their place in kFuseFields.
using FuseFieldsListed = std::bitset<kFuseFields.size()>;

// The first field of kFuseFields the listing gave no value for; nothing when it gave them all.
std::optional<FuseField> FirstUnlistedField(const FuseFieldsListed& listed);

// Applies one listing line to `fuses`, field by field in listing order, and marks each field
// applied in `listed`. A field counts when its listing name occurs in the line after the first
// character; its value is then taken from the column the listing's format gives, wherever the
// name was found, and a line that ends exactly there gives a value that is no digit. Returns the
// first field whose column lies past the line's end: the line is not a listing line and the
// fields before that one have been applied already.
std::optional<FuseField> ApplyFuseListingLine(FuseSet& fuses, QStringView line,
                                              FuseFieldsListed& listed);

// A line that names a field but ends before its value.
struct FuseListingShortLine {
    int lineNumber;  // counted from 1
    FuseField field;
};

// Applies every line of a listing opened as text, one byte one character; at least one line is
// read, so an empty listing changes nothing. Stops at the first short line, with `fuses` then
// partly changed: a caller that must keep its set whole parses into a copy.
std::optional<FuseListingShortLine> ApplyFuseListing(FuseSet& fuses, QIODevice& listing,
                                                     FuseFieldsListed& listed);
std::optional<FuseListingShortLine> ApplyFuseListing(FuseSet& fuses, QIODevice& listing);
