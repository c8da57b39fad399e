#include "programmer/CommandLineSplit.h"

QStringList SplitCommandLine(const QString& line) {
    QStringList pieces;
    QString piece;
    bool inPiece = false;  // also true for a piece that is only a pair of quotes
    bool quoted = false;
    for (const QChar c : line) {
        if (c == '"') {
            quoted = !quoted;
            inPiece = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (inPiece) pieces.push_back(piece);
            piece.clear();
            inPiece = false;
        } else {
            piece += c;
            inPiece = true;
        }
    }
    if (inPiece) pieces.push_back(piece);
    return pieces;
}
