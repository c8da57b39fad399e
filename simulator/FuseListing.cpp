/*
 * Prints one line per fuse field of the device's part: a space, the field name in upper case, " =
 * ", and the character FieldValueChar gives for the field's value.
 */
#include "FuseListing.h"

#include <cctype>
#include <string>

void PrintFuseListing(std::ostream& out, const DeviceState& device) {
    for (const FuseFieldInfo& field : device.Part().fields) {
        std::string name(field.name);
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        out << ' ' << name << " = " << FieldValueChar(device.Field(field)) << '\n';
    }
    out.flush();
}
