/*
 * Returns the built-in text for each known string id; the texts are compiled-in literals, not
 * loaded from a file.
 */
#include "StringTable.h"

#include "ResourceIds.h"

QString LoadResourceString(int id) {
    switch (id) {
        case IDS_ABOUTBOX:
            return QStringLiteral("&About qor...");
        case IDS_ENHANCED_MODE:
            return QStringLiteral("&Enhanced mode");
        default:
            return {};
    }
}
