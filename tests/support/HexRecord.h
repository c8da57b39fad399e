#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One Intel HEX record line (LF-ended), written here independently of the writer under test,
// so that tests of the reader, the writer and the simulator check them against the format.
std::string HexRecord(std::uint8_t type, std::uint16_t offset,
                      const std::vector<std::uint8_t>& data);
