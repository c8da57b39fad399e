/*
 * Lists each field whose written value differs from the value the controller holds, in kFuseFields
 * order and one line per field, naming the field as the fuse listing does. An empty list means the
 * two match.
 */
#include "fuses/FuseDifferences.h"

#include "fuses/FuseFieldTable.h"
#include "fuses/FuseOptions.h"
#include "programmer-contract/FuseListing.h"

QStringList FuseDifferences(const FuseSet& written, const FuseSet& held) {
    QStringList differences;
    for (FuseField field : kFuseFields) {
        const char wrote = FuseFieldValue(written, field);
        const char holds = FuseFieldValue(held, field);
        if (wrote == holds) continue;
        // Both values are upper-cased, so a digit 'a' shows as "A", for example "…: записано A, в
        // приборе F".
        differences << QStringLiteral("%1: записано %2, в приборе %3")
                           .arg(QString::fromStdString(ListingName(field.Info())),
                                QString(QLatin1Char(wrote)).toUpper(),
                                QString(QLatin1Char(holds)).toUpper());
    }
    return differences;
}
