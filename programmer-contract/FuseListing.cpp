#include "FuseListing.h"

#include <cctype>
#include <string>

#include "FuseAssignments.h"

void PrintFuseListing(std::ostream& out, const PartData& part, const FuseBytes& bytes) {
    for (const FuseFieldInfo& field : part.fields) {
        std::string name(field.name);
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        out << ' ' << name << " = " << FieldValueChar(FieldValue(field, bytes)) << '\n';
    }
    out.flush();
}
