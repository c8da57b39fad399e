#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// Looks up a text value in a version block (see VersionBlock.h) by its path of keys, such as
// u"\\StringFileInfo\\040904B0\\ProductVersion"; keys compare without regard to ASCII case.
// The block is untrusted: every length is checked against the bytes given, and a damaged node
// on the way, a missing key or a value that is not text gives nothing. An empty value is none.
std::optional<std::u16string> QueryVersionText(std::span<const std::uint8_t> block,
                                               std::u16string_view path);
