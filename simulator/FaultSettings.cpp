/*
 * Converts fault settings to and from a short text form: a fault line with its parameters, a delay
 * line and a clock line. Parsing reads whitespace-separated words, checks each keyword and range,
 * and rejects any text left over. Only settings within the limits survive a round trip.
 */
#include "FaultSettings.h"

#include <sstream>

std::string FormatFaultSettings(const FaultSettings& settings) {
    std::ostringstream out;
    out << "fault ";
    switch (settings.kind) {
        case FaultSettings::Kind::None:
            out << "none";
            break;
        case FaultSettings::Kind::Connect:
            out << "connect";
            break;
        case FaultSettings::Kind::Chip:
            out << "chip";
            break;
        case FaultSettings::Kind::Exit:
            // Example: exit code 3 for 2 runs after skipping 1 gives "fault exit 3 runs 2 skip 1".
            out << "exit " << settings.exitCode << " runs " << settings.runs << " skip "
                << settings.skip;
            break;
    }
    // The clock line is always written, although parsing also accepts text without one.
    out << "\ndelay " << settings.delayMs << "\nclock crystal " << settings.crystalHz
        << " external " << settings.externalClockHz << "\n";
    return out.str();
}

FaultSettings ParseFaultSettings(std::string_view text) {
    // Line breaks are only whitespace here, so words may be split across lines in any way.
    std::istringstream in{std::string(text)};
    FaultSettings settings;
    std::string word, kind;
    if (!(in >> word >> kind) || word != "fault") throw FaultSettingsError("no fault line");
    if (kind == "connect") {
        settings.kind = FaultSettings::Kind::Connect;
    } else if (kind == "chip") {
        settings.kind = FaultSettings::Kind::Chip;
    } else if (kind == "exit") {
        std::string runsWord, skipWord;
        settings.kind = FaultSettings::Kind::Exit;
        if (!(in >> settings.exitCode >> runsWord >> settings.runs >> skipWord >> settings.skip) ||
            runsWord != "runs" || skipWord != "skip") {
            throw FaultSettingsError("malformed exit fault");
        }
        // What avrsim arms; anything else, an exit code 0 above all, would make a failing
        // run look like a good one.
        if (settings.exitCode < 1 || settings.exitCode > 255 || settings.runs < 1 ||
            settings.skip < 0) {
            throw FaultSettingsError("exit fault out of range");
        }
    } else if (kind != "none") {
        throw FaultSettingsError("unknown fault '" + kind + "'");
    }
    // The delay must lie between 0 and kMaxDelayMs inclusive.
    if (!(in >> word >> settings.delayMs) || word != "delay" || settings.delayMs < 0 ||
        settings.delayMs > kMaxDelayMs) {
        throw FaultSettingsError("no delay line, or a delay out of range");
    }
    // The clock line is optional; without it, both clock rates keep their FaultSettings defaults.
    if (in >> word) {
        std::string crystalWord, externalWord;
        // The crystal must be at least 1 Hz, but the external clock may be 0, meaning the
        // controller has no external clock to run on.
        if (word != "clock" ||
            !(in >> crystalWord >> settings.crystalHz >> externalWord >>
              settings.externalClockHz) ||
            crystalWord != "crystal" || externalWord != "external" || settings.crystalHz < 1 ||
            settings.crystalHz > kMaxClockHz || settings.externalClockHz < 0 ||
            settings.externalClockHz > kMaxClockHz) {
            throw FaultSettingsError("malformed clock line");
        }
    }
    // This is reached with or without a clock line, and any further word is an error.
    if (in >> word) throw FaultSettingsError("text after the clock line");
    return settings;
}
