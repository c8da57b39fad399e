#pragma once

#include <QChar>
#include <QString>

#include "fuses/FuseField.h"
#include "fuses/FuseSet.h"

// The value digit of a field as the programmer takes it: bit k of the digit is 0 when the
// box of bit k is checked (a programmed bit) and 1 when it is clear. A single-bit field
// gives '0' or '1', a two-bit field '0' to '3', CKSEL '0' to 'f' in lower case.
char FuseFieldValue(const FuseSet& fuses, FuseField field);

enum class FuseTokenEnd { Comma, NoComma };

// Appends one token, "name=value", with or without its comma, so that other composers can
// build their own strings in their own order.
void AppendFuseToken(QString& options, FuseField field, char value, FuseTokenEnd end);

// The fuse dialog's option string: every field in order, CKSEL last without a comma.
QString ComposeFuseOptions(const FuseSet& fuses);

// Applies one value character of the programmer's fuse listing to the flags of a field.
// A character that is no value of the field clears a single-bit or two-bit field and leaves
// CKSEL as it is; CKSEL letters count only in upper case.
void DecodeFuseValue(FuseSet& fuses, FuseField field, QChar value);
