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

// The byte written, and verified by reading it back when the run verifies.
void AddFuseWrite(std::vector<std::string>& command, const FusePlan& plan, FuseByte byte,
                  bool verify) {
    const auto i = static_cast<std::size_t>(byte);
    if (!plan.write[i]) return;
    const std::string value = ByteText(plan.after[i]) + ":m";
    AddMemoryOperation(command, std::string(kMemoryNames[i]) + ":w:" + value);
    if (verify) AddMemoryOperation(command, std::string(kMemoryNames[i]) + ":v:" + value);
}

void AddFuseReads(std::vector<std::string>& command) {
    for (const char* name : kMemoryNames) AddMemoryOperation(command, std::string(name) + ":r:-:h");
}

// The image's part without 0xFF stretches, then the whole image to verify against; the
// verification also runs without "-v" when something was left out, since a memory that was
// not erased keeps old contents there where writing the whole image would not.
void AddImageWrite(std::vector<std::string>& command, const char* memory,
                   const ImagePaths& image, bool verify, bool whole) {
    const std::string name = memory;
    if (whole) {
        AddMemoryOperation(command, name + ":w:" + image.whole + ":i");
    } else if (image.written) {
        AddMemoryOperation(command, name + ":w:" + *image.written + ":i");
    }
    if (verify || (image.trimmed && !whole)) {
        AddMemoryOperation(command, name + ":v:" + image.whole + ":i");
    }
}

// `plan` is null when the run writes no fuse or lock byte.
std::vector<std::string> RunCommand(const AvrdudeTarget& target, const ProgrammerRequest& request,
                                    const FusePlan* plan, const ReadScratch& scratch,
                                    const WriteFiles& images, bool wholeImages, bool checkLock) {
    std::vector<std::string> command = AvrdudeBase(target);
    const bool flash = request.write && request.flashFile && images.flash;
    const bool eeprom = request.write && request.eepromFile && images.eeprom;
    bool writes = flash || eeprom;
    if (plan) {
        for (bool byte : plan->write) writes = writes || byte;
    }
    if (request.erase) command.push_back("-e");
    // Flash programming only clears bits; avrdude would otherwise erase the chip first.
    if (flash && !request.erase) command.push_back("-D");
    if (writes) command.push_back("-V");
    if (plan) {
        // CKOPT (high byte) before CKSEL (low byte): a run that dies between the two never
        // leaves a crystal selected with the oscillator's drive still set for another source.
        AddFuseWrite(command, *plan, FuseByte::High, request.verify);
        AddFuseWrite(command, *plan, FuseByte::Low, request.verify);
        AddFuseWrite(command, *plan, FuseByte::Extended, request.verify);
    }
    if (flash) AddImageWrite(command, "flash", *images.flash, request.verify, wholeImages);
    if (eeprom) AddImageWrite(command, "eeprom", *images.eeprom, request.verify, wholeImages);
    if (plan) AddFuseWrite(command, *plan, FuseByte::Lock, request.verify && !checkLock);
    if (request.read) {
        if (request.flashFile) AddMemoryOperation(command, "flash:r:" + scratch.flash + ":i");
        if (request.eepromFile) AddMemoryOperation(command, "eeprom:r:" + scratch.eeprom + ":i");
    }
    if (request.read || checkLock) AddFuseReads(command);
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
                const std::optional<FuseBytes>& read, const ReadScratch& scratch,
                const WriteFiles& images, bool wholeImages) {
    RunPlan plan;
    if (read) {
        plan.fuses = PlanFuseWrites(request, *read, kMega128);
    } else if (request.lockMode != 0 || (request.write && !request.fuses.empty())) {
        // Only the lock byte. After an erase it is all ones; otherwise the byte with just the
        // asked bits programmed ends where read-modify-write would, since the controller
        // programs lock bits and never clears them. Only the check has to wait for the bytes.
        plan.fuses = PlanFuseWrites(request, FuseBytes{0xFF, 0xFF, 0xFF, 0xFF}, kMega128);
        plan.checkLock = request.verify && !request.erase;
    }
    plan.trimmedImages =
        request.write && ((request.flashFile && images.flash && images.flash->trimmed) ||
                          (request.eepromFile && images.eeprom && images.eeprom->trimmed));
    std::vector<std::string> command =
        RunCommand(target, request, plan.fuses ? &*plan.fuses : nullptr, scratch, images,
                   wholeImages, plan.checkLock);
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
