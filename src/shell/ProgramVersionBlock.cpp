// The program's own version block, in a section of its own so that VersionInfoReader finds it
// in the program file on disk. Nothing refers to it in code.
#include <algorithm>

#include "ProgramVersion.h"
#include "version/VersionBlock.h"
#include "version/VersionInfoReader.h"

namespace {

constexpr VersionString kStrings[] = {
    {u"FileDescription", u"qor firmware loader for burner controllers"},
    {u"FileVersion", kProgramVersionText},
    {u"InternalName", u"qor"},
    {u"LegalCopyright", kLegalNotice},
    {u"OriginalFilename", u"qor.exe"},
    {u"ProductName", u"qor Application"},
    {u"ProductVersion", kProgramVersionText},
};

constexpr VersionBlockContent kContent{
    .fileVersion = kProgramVersion,
    .productVersion = kProgramVersion,
    .stringTable = u"040904B0",  // US English, Unicode
    .languageId = 0x0409,
    .codePage = 0x04B0,
    .strings = kStrings,
};

constexpr std::size_t kSize = BuildVersionBlock(kContent).size();

constexpr std::array<std::uint8_t, kSize> Embed() {
    const std::vector<std::uint8_t> bytes = BuildVersionBlock(kContent);
    std::array<std::uint8_t, kSize> block{};
    std::copy(bytes.begin(), bytes.end(), block.begin());
    return block;
}

[[gnu::section(QOR_VERSION_SECTION), gnu::used]] constexpr std::array<std::uint8_t, kSize>
    kVersionBlock = Embed();

}  // namespace
