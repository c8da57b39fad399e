#include "programmer/PathCheck.h"

std::optional<QString> UnpassablePathMessage(const QStringList& paths) {
    for (const QString& path : paths) {
        if (path.contains('"')) {
            return QStringLiteral(
                       "cannot pass this path to the programmer, because it holds a double "
                       "quote (\"):\n%1\nRename the file or folder and try again.")
                .arg(path);
        }
    }
    return std::nullopt;
}
