/*
 * Returns a message naming the first path that holds a double quote, or nothing when no path holds
 * one.
 */
#include "programmer/PathCheck.h"

std::optional<QString> UnpassablePathMessage(const QStringList& paths) {
    for (const QString& path : paths) {
        if (path.contains('"')) {
            return QStringLiteral(
                       "Этот путь нельзя передать программатору: в нём есть двойная кавычка "
                       "(\"):\n%1\nПереименуйте файл или папку и повторите.")
                .arg(path);
        }
    }
    return std::nullopt;
}
