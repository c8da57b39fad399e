#include "FusePlan.h"

#include "programmer-contract/FuseAssignments.h"

namespace {

constexpr std::size_t Index(FuseByte byte) { return static_cast<std::size_t>(byte); }

}  // namespace

bool NeedsFuseRead(const ProgrammerRequest& request) {
    // After a chip erase the lock byte is known to be all ones; the fuse bytes never are.
    const bool locks = (request.write && AssignsLockField(request.fuses)) || request.lockMode != 0;
    return (request.write && AssignsFuseField(request.fuses)) || (locks && !request.erase);
}

FusePlan PlanFuseWrites(const ProgrammerRequest& request, const FuseBytes& read,
                        const PartData& part) {
    FusePlan plan;
    plan.before = read;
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
        for (const FuseAssignment& assignment : request.fuses) {
            const std::uint8_t found = FieldValue(*assignment.field, plan.after);
            if (found != assignment.value) {
                plan.verifyFailure = "verification failed: field " +
                                     std::string(assignment.field->name) + " would hold " +
                                     FieldValueChar(found) + ", " +
                                     FieldValueChar(assignment.value) + " was asked for";
                break;
            }
        }
    }
    return plan;
}
