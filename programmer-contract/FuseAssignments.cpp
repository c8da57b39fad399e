/*
 * Parses "name=value" lists against a part's field table into FuseAssignment entries that point
 * into that table, and tells which kind of byte such a list touches. ParseFuseAssignments cuts the
 * list at commas and hands each piece to ParseOne, which finds the field by exact lower-case name
 * and checks one hex digit against the field's width.
 */
#include "programmer-contract/FuseAssignments.h"

#include <algorithm>
#include <string>

namespace {

int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

const FuseFieldInfo* FindField(std::string_view name, const PartData& part) {
    for (const FuseFieldInfo& field : part.fields) {
        if (field.name == name) return &field;
    }
    return nullptr;
}

FuseAssignment ParseOne(std::string_view token, const PartData& part) {
    const std::size_t equals = token.find('=');
    if (equals == std::string_view::npos) {
        throw AssignmentError("'" + std::string(token) + "' is not of the form name=value");
    }
    const std::string_view name = token.substr(0, equals);
    const std::string_view value = token.substr(equals + 1);
    const FuseFieldInfo* field = FindField(name, part);
    if (field == nullptr) throw AssignmentError("unknown field '" + std::string(name) + "'");
    // A value of any length but one is rejected. For sut, of width 2, "3" passes, while "4" fails
    // since 4 >= 1 << 2.
    const int digit = value.size() == 1 ? DigitValue(value[0]) : -1;
    if (digit < 0 || digit >= (1 << field->width)) {
        throw AssignmentError("value '" + std::string(value) + "' does not fit field '" +
                              std::string(name) + "'");
    }
    return {field, static_cast<std::uint8_t>(digit)};
}

}  // namespace

std::vector<FuseAssignment> ParseFuseAssignments(std::string_view list, const PartData& part) {
    std::vector<FuseAssignment> assignments;
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        // With no comma, substr(0, npos) takes the rest. In "a=1," the prefix removal leaves an
        // empty list and the loop ends; ",a=1" gives an empty first token, which ParseOne rejects.
        assignments.push_back(ParseOne(list.substr(0, comma), part));
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return assignments;
}

bool AssignsFuseField(const std::vector<FuseAssignment>& assignments) {
    return std::any_of(assignments.begin(), assignments.end(),
                       [](const FuseAssignment& a) { return a.field->byte != FuseByte::Lock; });
}

bool AssignsLockField(const std::vector<FuseAssignment>& assignments) {
    return std::any_of(assignments.begin(), assignments.end(),
                       [](const FuseAssignment& a) { return a.field->byte == FuseByte::Lock; });
}

// Only the low four bits choose the character, so 10 gives 'A'.
char FieldValueChar(std::uint8_t value) { return "0123456789ABCDEF"[value & 0x0F]; }
