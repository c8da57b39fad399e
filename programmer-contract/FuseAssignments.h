#pragma once

#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "programmer-contract/PartData.h"

struct FuseAssignment {
    const FuseFieldInfo* field;
    std::uint8_t value;  // the field's raw bits: 1 is an unprogrammed bit
};

class AssignmentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses "name=value,name=value,...": one digit per field (0/1 for a single bit, 0 to 3 for
// a pair, a hex digit in either case for cksel). An empty list and a trailing comma are
// accepted, since a composer that leaves out its last field still writes the comma.
std::vector<FuseAssignment> ParseFuseAssignments(std::string_view list, const PartData& part);

// Whether the list assigns a field of a fuse byte, or of the lock byte.
bool AssignsFuseField(const std::vector<FuseAssignment>& assignments);
bool AssignsLockField(const std::vector<FuseAssignment>& assignments);

// The listing character of a field value: a digit, or an upper-case hex digit.
char FieldValueChar(std::uint8_t value);
