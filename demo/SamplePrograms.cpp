#include "SamplePrograms.h"

#include <array>
#include <cstdint>
#include <optional>

#include "hexfile/IntelHexWriter.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kDescriptorAddress = 0x0100;
constexpr std::uint32_t kCodeStart = 0x0110;     // right behind the descriptor
constexpr std::uint32_t kBootAddress = 0x1E000;  // the largest boot section
constexpr int kVectors = 35;

// The descriptor's sixteen bytes: version, build date (day, month, year), object, level
// column, burners, ignition and gas actuators, all in BCD, then six unused bytes.
using Descriptor = std::array<std::uint8_t, 16>;

struct Sample {
    const char* fileName;
    std::optional<Descriptor> descriptor;
    std::size_t codeBytes;
    std::uint32_t seed;
    bool bootLoader;
};

// A small deterministic generator, so that every build writes the same files.
class Random {
public:
    explicit Random(std::uint32_t seed) : m_state(seed) {}
    std::uint32_t Next() {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }
    unsigned Below(unsigned limit) { return Next() % limit; }

private:
    std::uint32_t m_state;
};

void PutWord(Bytes& flash, std::uint16_t word) {
    flash.push_back(std::uint8_t(word & 0xFF));
    flash.push_back(std::uint8_t(word >> 8));
}

// JMP to a word address below 64 Ki words.
void PutJump(Bytes& flash, std::uint32_t byteAddress) {
    PutWord(flash, 0x940C);
    PutWord(flash, std::uint16_t(byteAddress / 2));
}

// Instructions of the kinds a compiler emits most, with plausible operands.
void PutInstruction(Bytes& flash, Random& random) {
    const unsigned high = 16 + random.Below(16);
    const unsigned any = random.Below(32);
    const unsigned other = random.Below(32);
    const unsigned constant = random.Below(256);
    switch (random.Below(12)) {
        case 0:  // LDI
            PutWord(flash, std::uint16_t(0xE000 | (constant & 0xF0) << 4 | (high - 16) << 4 |
                                         (constant & 0x0F)));
            break;
        case 1:  // MOV
            PutWord(flash, std::uint16_t(0x2C00 | (other & 0x10) << 5 | any << 4 | (other & 0x0F)));
            break;
        case 2:  // ADD
            PutWord(flash, std::uint16_t(0x0C00 | (other & 0x10) << 5 | any << 4 | (other & 0x0F)));
            break;
        case 3:  // CPI
            PutWord(flash, std::uint16_t(0x3000 | (constant & 0xF0) << 4 | (high - 16) << 4 |
                                         (constant & 0x0F)));
            break;
        case 4:  // BRNE, a short way back or forth
            PutWord(flash, std::uint16_t(0xF401 | (random.Below(128) << 3)));
            break;
        case 5:  // RCALL
            PutWord(flash, std::uint16_t(0xD000 | random.Below(0x1000)));
            break;
        case 6:  // LDS
            PutWord(flash, std::uint16_t(0x9000 | any << 4));
            PutWord(flash, std::uint16_t(0x0100 + random.Below(0x0F00)));
            break;
        case 7:  // STS
            PutWord(flash, std::uint16_t(0x9200 | any << 4));
            PutWord(flash, std::uint16_t(0x0100 + random.Below(0x0F00)));
            break;
        case 8:  // OUT to an I/O register
            PutWord(flash,
                    std::uint16_t(0xB800 | (constant & 0x30) << 5 | any << 4 | (constant & 0x0F)));
            break;
        case 9:  // PUSH
            PutWord(flash, std::uint16_t(0x920F | any << 4));
            break;
        case 10:  // POP
            PutWord(flash, std::uint16_t(0x900F | any << 4));
            break;
        default:  // RET
            PutWord(flash, 0x9508);
            break;
    }
}

void PutCode(Bytes& flash, std::size_t end, Random& random) {
    while (flash.size() + 4 <= end) PutInstruction(flash, random);
    while (flash.size() < end) PutWord(flash, 0x0000);  // NOP
}

// The application: vector table, start-up code, descriptor, program and its texts.
Bytes Application(const Sample& sample) {
    Random random(sample.seed);
    Bytes flash;
    PutJump(flash, kCodeStart);
    const std::uint32_t badInterrupt = kCodeStart + 0x40;
    for (int vector = 1; vector < kVectors; ++vector) PutJump(flash, badInterrupt);
    PutCode(flash, kDescriptorAddress, random);
    const Descriptor erased = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                               0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    const Descriptor& descriptor = sample.descriptor ? *sample.descriptor : erased;
    flash.insert(flash.end(), descriptor.begin(), descriptor.end());
    PutCode(flash, kCodeStart + sample.codeBytes, random);
    for (const char* text : {"KOTLOAVTOMATIKA", "GORELKA", "ZAZHIGANIE", "AVARIYA", "NORMA"}) {
        for (const char* c = text; *c; ++c) flash.push_back(std::uint8_t(*c));
        flash.push_back(0);
    }
    flash.resize((flash.size() + 15) / 16 * 16, 0xFF);
    return flash;
}

std::vector<HexBlock> Image(const Sample& sample) {
    Bytes flash = Application(sample);
    std::vector<HexBlock> blocks;
    if (sample.descriptor) {
        blocks.push_back({0, std::move(flash)});
    } else {
        // Erased flash gets no record, so there is none at the descriptor's address.
        blocks.push_back({0, Bytes(flash.begin(), flash.begin() + kDescriptorAddress)});
        blocks.push_back({kCodeStart, Bytes(flash.begin() + kCodeStart, flash.end())});
    }
    if (sample.bootLoader) {
        Random random(sample.seed ^ 0xB007);
        Bytes boot;
        PutCode(boot, 1024, random);
        blocks.push_back({kBootAddress, std::move(boot)});
    }
    return blocks;
}

const Sample kSamples[] = {
    {"kotel-vodogrejnyj-v02.03.hex",
     Descriptor{0x02, 0x03, 0x12, 0x10, 0x07, 0x01, 0x00, 0x02, 0x01, 0x01, 0xFF, 0xFF, 0xFF, 0xFF,
                0xFF, 0xFF},
     6 * 1024, 0x1234567, false},
    {"kotel-parovoj-v01.05.hex",
     Descriptor{0x01, 0x05, 0x15, 0x03, 0x06, 0x02, 0x02, 0x02, 0x02, 0x02, 0xFF, 0xFF, 0xFF, 0xFF,
                0xFF, 0xFF},
     12 * 1024, 0x2345678, true},
    {"pech-v01.02.hex",
     Descriptor{0x01, 0x02, 0x17, 0x05, 0x05, 0x03, 0x00, 0x01, 0x03, 0x01, 0xFF, 0xFF, 0xFF, 0xFF,
                0xFF, 0xFF},
     8 * 1024, 0x3456789, false},
    {"bez-opisaniya.hex", std::nullopt, 4 * 1024, 0x456789A, false},
};

}  // namespace

std::vector<SampleProgram> MakeSamplePrograms() {
    std::vector<SampleProgram> programs;
    for (const Sample& sample : kSamples)
        programs.push_back({sample.fileName, FormatIntelHex(Image(sample), HexLineEnd::CrLf)});
    return programs;
}
