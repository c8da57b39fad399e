#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "hexfile/MemoryImage.h"

// An image given with "-w" as the bridge hands it to avrdude. Writing costs the controller
// time per flash page and per EEPROM byte, and a chip erase has left both at 0xFF already, so
// the part written leaves out every stretch of `granule` bytes (a flash page, an EEPROM byte)
// that is all 0xFF. The whole image, every byte from address 0 to the image's last one, 0xFF
// included, is what the memory is verified against, so a memory that was not erased (EESAVE,
// a flash write without "-e") is caught.
struct WrittenImage {
    std::optional<std::string> written;  // Intel HEX; none when every stretch is 0xFF
    std::string whole;                   // Intel HEX
    bool trimmed = false;                // whether `written` leaves anything of `whole` out
};

// Nothing for an image that names no byte at all.
std::optional<WrittenImage> SplitWrittenImage(const MemoryImage& image, std::size_t granule);
