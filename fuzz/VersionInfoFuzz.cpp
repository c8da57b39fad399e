// The bytes of an executable, read as the About box reads the program's version.
#include <cstddef>
#include <cstdint>
#include <span>

#include "version/ElfSection.h"
#include "version/VersionBlockQuery.h"
#include "version/VersionInfoReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    // The ELF tables lead to the section...
    if (const auto section = ReadElfSection(ReadFromMemory(bytes), QOR_VERSION_SECTION, 0xFFFF))
        QueryVersionText(*section, u"\\StringFileInfo\\040904B0\\ProductVersion");
    // ...and the block itself is read whatever bytes it holds.
    QueryVersionText(bytes, u"\\StringFileInfo\\040904B0\\ProductVersion");
    return 0;
}
