/*
 * Prints one line per field in table order: the upper-cased name and the value character of the
 * field's bits in the given bytes, then flushes.
 */
#include "programmer-contract/FuseListing.h"

#include <cctype>

#include "programmer-contract/FuseAssignments.h"

std::string ListingName(const FuseFieldInfo& field) {
    std::string name(field.name);
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

void PrintFuseListing(std::ostream& out, const PartData& part, const FuseBytes& bytes) {
    for (const FuseFieldInfo& field : part.fields) {
        out << kListingLead << ListingName(field) << kListingSeparator
            << FieldValueChar(FieldValue(field, bytes)) << '\n';
    }
    out.flush();
}
