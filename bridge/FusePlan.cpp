/*
 * Plans the fuse and lock bytes a run writes. PlanFuseWrites starts from the bytes read and, on
 * erase, treats the lock byte as all ones. It then applies each requested field and the lock mode,
 * and marks for writing only the bytes that differ. When the lock already forbids writing fuses,
 * fields outside the lock byte are left as read and a warning is added. LockFieldsFailure later
 * compares the lock fields and mode with the bytes read back.
 */
#include "FusePlan.h"

#include <cstdio>

#include "programmer-contract/FuseAssignments.h"

namespace {

constexpr std::size_t Index(FuseByte byte) { return static_cast<std::size_t>(byte); }

// The first asked field (of the lock byte only, with `locksOnly`) that `bytes` do not hold.
std::string FieldNotAsAsked(const ProgrammerRequest& request, const FuseBytes& bytes,
                            bool locksOnly, const char* verb) {
    for (const FuseAssignment& assignment : request.fuses) {
        // With locksOnly set, only lock-byte fields are compared. The first field, in request
        // order, whose value differs gives the message; an empty string means every compared field
        // matched.
        if (locksOnly && assignment.field->byte != FuseByte::Lock) continue;
        const std::uint8_t found = FieldValue(*assignment.field, bytes);
        if (found != assignment.value) {
            return "verification failed: field " + std::string(assignment.field->name) + " " +
                   verb + " " + FieldValueChar(found) + ", " + FieldValueChar(assignment.value) +
                   " was asked for";
        }
    }
    return {};
}

}  // namespace

bool NeedsFuseRead(const ProgrammerRequest& request) {
    // Fuse bits are replaced, so the bits no field names must be read to be kept.
    return request.write && AssignsFuseField(request.fuses);
}

FusePlan PlanFuseWrites(const ProgrammerRequest& request, const FuseBytes& read,
                        const PartData& part) {
    FusePlan plan;
    plan.before = read;
    // A chip erase clears the lock bits, so fusesLocked below is judged on this all-ones byte and
    // not on the lock byte as read.
    if (request.erase) plan.before[Index(FuseByte::Lock)] = 0xFF;
    plan.after = plan.before;
    const bool fusesLocked = WritesLocked(part, plan.before[Index(FuseByte::Lock)]);
    bool fuseFieldRefused = false;
    if (request.write) {
        for (const FuseAssignment& assignment : request.fuses) {
            const FuseFieldInfo& field = *assignment.field;
            std::uint8_t& byte = plan.after[Index(field.byte)];
            const std::uint8_t next = WithField(byte, field, assignment.value);
            if (field.byte != FuseByte::Lock && fusesLocked) {
                // A field already at its asked value is no refusal; only a field that would change
                // its byte triggers the warning.
                fuseFieldRefused = fuseFieldRefused || next != byte;
                continue;
            }
            byte = next;
        }
    }
    if (request.lockMode != 0) {
        std::uint8_t& lock = plan.after[Index(FuseByte::Lock)];
        lock = ProgrammedByte(FuseByte::Lock, lock, LockModeBits(part, request.lockMode), 0);
    }
    for (std::size_t i = 0; i < kFuseByteCount; ++i)
        plan.write[i] = plan.after[i] != plan.before[i];

    if (fuseFieldRefused) {
        plan.warnings.push_back(
            "lock mode forbids writing the fuses until a chip erase; they are unchanged");
    }
    if (request.write && request.verify) {
        // The check runs against the planned bytes, so a field refused because the fuses are
        // locked also fails verification here.
        plan.verifyFailure = FieldNotAsAsked(request, plan.after, false, "would hold");
    }
    return plan;
}

std::string LockFieldsFailure(const ProgrammerRequest& request, const FuseBytes& found,
                              const PartData& part) {
    if (request.write) {
        std::string failure = FieldNotAsAsked(request, found, true, "holds");
        if (!failure.empty()) return failure;
    }
    const std::uint8_t mode = LockModeBits(part, request.lockMode);
    // Every bit of the mode must read as zero in the lock byte; any of them still set means the
    // lock mode did not take.
    if (request.lockMode != 0 && (found[Index(FuseByte::Lock)] & mode) != 0) {
        // Room for "0x", two hex digits and the terminator.
        char lock[8];
        std::snprintf(lock, sizeof lock, "0x%02X", found[Index(FuseByte::Lock)]);
        return "verification failed: lock mode " + std::to_string(request.lockMode) +
               " was written, but the lock byte reads " + lock;
    }
    return {};
}
