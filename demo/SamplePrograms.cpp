#include "SamplePrograms.h"

#include <array>
#include <cstdint>
#include <optional>

#include "hexfile/IntelHexWriter.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kDescriptorAddress = 0x0100;
constexpr std::uint32_t kIdleLoopAddress = 0x0110;  // right behind the descriptor

// The descriptor's sixteen bytes: version, build date (day, month, year), object, level
// column, burners, ignition and gas actuators, all in BCD, then six unused bytes.
using Descriptor = std::array<std::uint8_t, 16>;

struct Sample {
    const char* fileName;
    std::optional<Descriptor> descriptor;
};

void PutWord(Bytes& flash, std::uint16_t word) {
    flash.push_back(std::uint8_t(word & 0xFF));
    flash.push_back(std::uint8_t(word >> 8));
}

// A sample may end up in a real controller by one wrong pick in a file dialog, so it does
// nothing: the reset vector jumps to a loop that jumps to itself. No other instruction, no
// interrupt vector, nothing that touches an I/O register, SRAM or EEPROM.
Bytes ResetJump() {
    Bytes code;
    PutWord(code, 0x940C);  // JMP
    PutWord(code, std::uint16_t(kIdleLoopAddress / 2));
    return code;
}

Bytes IdleLoop() {
    Bytes code;
    PutWord(code, 0xCFFF);  // RJMP .-2
    return code;
}

// Erased flash gets no record: every byte outside the jump, the descriptor and the loop reads
// as 0xFF, and a program without a descriptor has no record at its address.
std::vector<HexBlock> Image(const Sample& sample) {
    std::vector<HexBlock> blocks;
    blocks.push_back({0, ResetJump()});
    if (sample.descriptor)
        blocks.push_back(
            {kDescriptorAddress, Bytes(sample.descriptor->begin(), sample.descriptor->end())});
    blocks.push_back({kIdleLoopAddress, IdleLoop()});
    return blocks;
}

const Sample kSamples[] = {
    {"kotel-vodogrejnyj-v02.03.hex", Descriptor{0x02, 0x03, 0x12, 0x10, 0x07, 0x01, 0x00, 0x02,
                                                0x01, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    {"kotel-parovoj-v01.05.hex", Descriptor{0x01, 0x05, 0x15, 0x03, 0x06, 0x02, 0x02, 0x02, 0x02,
                                            0x02, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    {"pech-v01.02.hex", Descriptor{0x01, 0x02, 0x17, 0x05, 0x05, 0x03, 0x00, 0x01, 0x03, 0x01, 0xFF,
                                   0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    {"bez-opisaniya.hex", std::nullopt},
};

}  // namespace

std::vector<SampleProgram> MakeSamplePrograms() {
    std::vector<SampleProgram> programs;
    for (const Sample& sample : kSamples)
        programs.push_back({sample.fileName, FormatIntelHex(Image(sample), HexLineEnd::CrLf)});
    return programs;
}
