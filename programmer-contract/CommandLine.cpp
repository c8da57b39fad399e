/*
 * Turns a programmer's argument list into a ProgrammerRequest for one part. Each argument is
 * either the part's target, matched exactly against part.target, or a dash and an option letter
 * with its argument glued on, such as "-p2" or "-cfirm.hex". Options may come in any order, and a
 * later one of the same letter overwrites an earlier one. Every rejection goes through Reject, so
 * callers see only CommandLineError.
 */
#include "programmer-contract/CommandLine.h"

#include <cctype>

namespace {

// The decimal number in `digits`, or nullopt when it is not one.
std::optional<long> Number(const std::string& digits) {
    // At most nine digits keeps the value below 10^9, so it fits a long and the int the callers
    // cast it to; "0012" gives 12.
    if (digits.empty() || digits.size() > 9) return std::nullopt;
    long value = 0;
    for (char c : digits) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

[[noreturn]] void Reject(const std::string& what) { throw CommandLineError(what); }

void SetSwitch(const std::string& arg, bool& value) {
    // A switch takes nothing after its letter: "-r" sets read, while "-rx" is rejected as unknown.
    if (arg.size() != 2) Reject("unknown option '" + arg + "'");
    value = true;
}

}  // namespace

ProgrammerRequest ParseCommandLine(const std::vector<std::string>& args, const PartData& part) {
    ProgrammerRequest request;
    bool targetSeen = false;
    for (const std::string& arg : args) {
        // The target must match part.target character for character; naming it twice is accepted.
        if (arg.size() >= 1 && arg[0] == '+') {
            if (arg != part.target) Reject("unsupported target '" + arg + "'");
            targetSeen = true;
            continue;
        }
        // A lone "-" or a word without a dash stops here, so arg[1] and substr(2) below are always
        // in range.
        if (arg.size() < 2 || arg[0] != '-') Reject("unexpected argument '" + arg + "'");
        const std::string rest = arg.substr(2);
        switch (arg[1]) {
            case 'r':
                SetSwitch(arg, request.read);
                break;
            case 'w':
                SetSwitch(arg, request.write);
                break;
            case 'v':
                SetSwitch(arg, request.verify);
                break;
            case 'e':
                SetSwitch(arg, request.erase);
                break;
            case '!':
                SetSwitch(arg, request.detailedReport);
                break;
            case 'a':
                if (rest.size() != 1 || !std::isalpha(static_cast<unsigned char>(rest[0]))) {
                    Reject("option -a takes one adapter letter, not '" + arg + "'");
                }
                request.adapter = rest[0];
                break;
            case 'o': {
                const std::optional<long> clock = Number(rest);
                // "-o0" and a bare "-o" are rejected; any other run of up to nine digits is taken
                // as kHz.
                if (!clock || *clock == 0)
                    Reject("option -o takes a clock in kHz, not '" + arg + "'");
                request.clockKHz = static_cast<int>(*clock);
                break;
            }
            case 'p': {
                const std::optional<long> port = Number(rest);
                if (!port || *port < 1 || *port > 3)
                    Reject("LPT port must be 1 to 3, not '" + arg + "'");
                request.port = static_cast<int>(*port);
                break;
            }
            case 'l':
                if (rest != "1" && rest != "2")
                    Reject("lock mode must be -l1 or -l2, not '" + arg + "'");
                // rest is exactly "1" or "2" here, so this yields 1 or 2.
                request.lockMode = rest[0] - '0';
                break;
            case 'c':
                if (rest.empty()) Reject("option -c needs a file name");
                request.flashFile = rest;
                break;
            case 'd':
                if (rest.empty()) Reject("option -d needs a file name");
                request.eepromFile = rest;
                break;
            case 'f':
                try {
                    // The whole list is replaced, and a bare "-f" yields no assignments, clearing
                    // any earlier -f.
                    request.fuses = ParseFuseAssignments(rest, part);
                } catch (const AssignmentError& error) {
                    Reject("bad assignment list '" + rest + "': " + error.what());
                }
                break;
            default:
                Reject("unknown option '" + arg + "'");
        }
    }
    // Checked only after the loop, so the target may stand anywhere among the options.
    if (!targetSeen) Reject("no target given (such as " + std::string(part.target) + ")");
    return request;
}
