#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "DeviceState.h"

// One four-byte instruction of the ATmega128's serial programming instruction set, as an ISP
// programmer passes it through to the chip: chip erase, signature, fuse and lock bytes, and
// single flash and EEPROM bytes. Gives the byte the chip shifts out with the fourth byte, or
// nothing for an instruction the simulated chip does not carry out.
std::optional<std::uint8_t> ExecuteIspInstruction(DeviceState& device,
                                                  const std::array<std::uint8_t, 4>& instruction,
                                                  const std::array<std::uint8_t, 3>& signature);
