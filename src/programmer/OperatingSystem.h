#pragma once

#include <QString>
#include <functional>

class OsVersionService;

// The kind of operating system the programmer executable is chosen by.
enum class OsClass {
    Unknown = 0,    // the version call failed, or an unrecognised platform
    Windows9x = 1,  // the 16/32-bit family
    NtFamily = 2,
};

inline constexpr const char* kUnrecognisedOsText = "Failed to get correct Operating System.";

// An unrecognised platform id is reported through `onUnrecognised` and counts as Unknown;
// a failed version call counts as Unknown without a report.
OsClass ClassifyOperatingSystem(const OsVersionService& version,
                                const std::function<void()>& onUnrecognised);

// "avreal.exe" for the 9x family, "avreal32.exe" for every other class.
QString ProgrammerExeFor(OsClass osClass);
