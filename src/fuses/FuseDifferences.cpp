#include "fuses/FuseDifferences.h"

#include "fuses/FuseFieldTable.h"
#include "fuses/FuseOptions.h"

QStringList FuseDifferences(const FuseSet& written, const FuseSet& held) {
    QStringList differences;
    for (FuseField field : kFuseFields) {
        const char wrote = FuseFieldValue(written, field);
        const char holds = FuseFieldValue(held, field);
        if (wrote == holds) continue;
        const std::string_view name = FuseListingName(field);
        differences << QStringLiteral("%1: записано %2, в приборе %3")
                           .arg(QLatin1StringView(name.data(), qsizetype(name.size())),
                                QString(QLatin1Char(wrote)).toUpper(),
                                QString(QLatin1Char(holds)).toUpper());
    }
    return differences;
}
