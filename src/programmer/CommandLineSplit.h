#pragma once

#include <QString>
#include <QStringList>

// Splits a line into arguments the way the programmer's home platform does: blanks separate,
// a double-quoted run is part of one piece (also glued to an option such as -c"/a b/x.hex"),
// and the quotes themselves are dropped. Backslashes are ordinary characters: they are path
// characters here, and no composed line needs an escaped quote.
QStringList SplitCommandLine(const QString& line);
