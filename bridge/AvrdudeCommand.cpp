#include "AvrdudeCommand.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace {

// avrdude's names of the fuse bytes, in the order of FuseByte.
constexpr const char* kMemoryNames[kFuseByteCount] = {"lfuse", "hfuse", "efuse", "lock"};

std::string ByteText(std::uint8_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02x", value);
    return text;
}

void AddMemoryOperation(std::vector<std::string>& command, std::string operation) {
    command.push_back("-U");
    command.push_back(std::move(operation));
}

void AddFuseWrite(std::vector<std::string>& command, const FusePlan& plan, FuseByte byte) {
    const auto i = static_cast<std::size_t>(byte);
    if (!plan.write[i]) return;
    AddMemoryOperation(command,
                       std::string(kMemoryNames[i]) + ":w:" + ByteText(plan.after[i]) + ":m");
}

void AddFuseReads(std::vector<std::string>& command) {
    for (const char* name : kMemoryNames) AddMemoryOperation(command, std::string(name) + ":r:-:h");
}

// `plan` is null when the run writes no fuse or lock byte.
std::vector<std::string> RunCommand(const AvrdudeTarget& target, const ProgrammerRequest& request,
                                    const FusePlan* plan, const ReadScratch& scratch) {
    std::vector<std::string> command = AvrdudeBase(target);
    const bool flash = request.write && request.flashFile;
    const bool eeprom = request.write && request.eepromFile;
    bool writes = flash || eeprom;
    if (plan) {
        for (bool byte : plan->write) writes = writes || byte;
    }
    if (request.erase) command.push_back("-e");
    // Flash programming only clears bits; avrdude would otherwise erase the chip first.
    if (flash && !request.erase) command.push_back("-D");
    if (writes && !request.verify) command.push_back("-V");
    if (plan) {
        // CKOPT (high byte) before CKSEL (low byte): a run that dies between the two never
        // leaves a crystal selected with the oscillator's drive still set for another source.
        AddFuseWrite(command, *plan, FuseByte::High);
        AddFuseWrite(command, *plan, FuseByte::Low);
        AddFuseWrite(command, *plan, FuseByte::Extended);
    }
    if (flash) AddMemoryOperation(command, "flash:w:" + *request.flashFile + ":i");
    if (eeprom) AddMemoryOperation(command, "eeprom:w:" + *request.eepromFile + ":i");
    if (plan) AddFuseWrite(command, *plan, FuseByte::Lock);
    if (request.read) {
        if (request.flashFile) AddMemoryOperation(command, "flash:r:" + scratch.flash + ":i");
        if (request.eepromFile) AddMemoryOperation(command, "eeprom:r:" + scratch.eeprom + ":i");
        AddFuseReads(command);
    }
    return command;
}

}  // namespace

std::vector<std::string> AvrdudeBase(const AvrdudeTarget& target) {
    std::vector<std::string> command = {target.executable, "-p", "m128",     "-c",
                                        target.programmer, "-P", target.port};
    if (target.baud) {
        command.push_back("-b");
        command.push_back(*target.baud);
    }
    if (target.bitclock) {
        command.push_back("-B");
        command.push_back(*target.bitclock);
    }
    return command;
}

std::vector<std::string> FuseReadCommand(const AvrdudeTarget& target) {
    std::vector<std::string> command = AvrdudeBase(target);
    AddFuseReads(command);
    return command;
}

RunPlan PlanRun(const AvrdudeTarget& target, const ProgrammerRequest& request,
                const std::optional<FuseBytes>& read, const ReadScratch& scratch) {
    RunPlan plan;
    if (read) {
        plan.fuses = PlanFuseWrites(request, *read, kMega128);
    } else if (request.lockMode != 0 || (request.write && !request.fuses.empty())) {
        // Only the lock byte, after an erase: it is all ones, no read needed.
        plan.fuses = PlanFuseWrites(request, FuseBytes{0xFF, 0xFF, 0xFF, 0xFF}, kMega128);
    }
    std::vector<std::string> command =
        RunCommand(target, request, plan.fuses ? &*plan.fuses : nullptr, scratch);
    const bool operations = std::find(command.begin(), command.end(), "-e") != command.end() ||
                            std::find(command.begin(), command.end(), "-U") != command.end();
    if (operations || !read) plan.command = std::move(command);
    return plan;
}

std::optional<FuseBytes> ParseFuseBytes(std::string_view printed) {
    FuseBytes bytes{};
    std::size_t count = 0;
    std::size_t i = 0;
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (i < printed.size()) {
        if (blank(printed[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < printed.size() && !blank(printed[end])) ++end;
        const std::string_view token = printed.substr(i, end - i);
        i = end;
        if (count == kFuseByteCount || token.size() < 3 || token.size() > 4 ||
            token.substr(0, 2) != "0x") {
            return std::nullopt;
        }
        std::uint8_t value = 0;
        const char* const digitsEnd = token.data() + token.size();
        const auto [parsed, error] = std::from_chars(token.data() + 2, digitsEnd, value, 16);
        if (error != std::errc() || parsed != digitsEnd) return std::nullopt;
        bytes[count++] = value;
    }
    if (count != kFuseByteCount) return std::nullopt;
    return bytes;
}

std::string ShellQuoted(const std::vector<std::string>& command) {
    std::string line;
    for (const std::string& argument : command) {
        if (!line.empty()) line += ' ';
        const bool plain =
            !argument.empty() && argument.find_first_not_of(
                                     "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOP"
                                     "QRSTUVWXYZ0123456789_-+=./:,@%") == std::string::npos;
        if (plain) {
            line += argument;
            continue;
        }
        line += '\'';
        for (char c : argument) {
            if (c == '\'')
                line += "'\\''";
            else
                line += c;
        }
        line += '\'';
    }
    return line;
}
