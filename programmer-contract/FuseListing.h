#pragma once

#include <ostream>

#include "PartData.h"

// Prints one line per fuse and lock field: a blank, the upper-case name, " = " and the
// value character. The application reads the value at a fixed column behind the name.
void PrintFuseListing(std::ostream& out, const PartData& part, const FuseBytes& bytes);
