/*
 * Classifies the version service's platform id into the three classes and picks the programmer
 * executable by class.
 */
#include "programmer/OperatingSystem.h"

#include "platform/Services.h"

OsClass ClassifyOperatingSystem(const OsVersionService& version,
                                const std::function<void()>& onUnrecognised) {
    const std::optional<unsigned> platform = version.PlatformId();
    if (!platform) return OsClass::Unknown;
    switch (*platform) {
        // Win32s joins the 9x class, so it gets avreal.exe as well.
        case VER_PLATFORM_WIN32s:
        case VER_PLATFORM_WIN32_WINDOWS:
            return OsClass::Windows9x;
        case VER_PLATFORM_WIN32_NT:
            return OsClass::NtFamily;
        default:
            onUnrecognised();
            return OsClass::Unknown;
    }
}

QString ProgrammerExeFor(OsClass osClass) {
    return osClass == OsClass::Windows9x ? QStringLiteral("avreal.exe")
                                         : QStringLiteral("avreal32.exe");
}
