// Programming and verifying a full 128 KiB flash image from Intel HEX with the stand-in
// programmer, beside srec_cat converting the same file to binary: both as whole processes,
// timed in one run. The in-process figures show what the image format itself costs.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "BareSpawn.h"
#include "hexfile/IntelHexReader.h"
#include "hexfile/IntelHexWriter.h"
#include "programmer-contract/PartData.h"
#include "programmer-contract/StagedFile.h"

namespace {

namespace fs = std::filesystem;

// Seed 1 makes every call yield the same pseudo-random bytes, one per byte of kMega128.flashSize,
// so the image on disk and the in-process parse and format inputs hold identical data in every
// run.
std::vector<std::uint8_t> FullFlash() {
    std::mt19937 random(1);
    std::vector<std::uint8_t> bytes(kMega128.flashSize);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    return bytes;
}

// A scratch directory holding the image and the simulated device, for the whole run.
struct Workspace {
    // mkdtemp fills the XXXXXX of the pattern in place and creates the directory; AVRSIM_DEVICE
    // then points each spawned programmer at the device file inside it, so runs never touch a
    // device elsewhere.
    Workspace() {
        char pattern[] = "/tmp/qor-bench-simulator-XXXXXX";
        directory = ::mkdtemp(pattern);
        image = (directory / "image.hex").string();
        ReplaceFile(image, FormatIntelHex(FullFlash()));
        ::setenv("AVRSIM_DEVICE", (directory / "device").c_str(), 1);
    }
    // Removes the image, the device and any binary output together.
    ~Workspace() { fs::remove_all(directory); }

    fs::path directory;
    std::string image;
};

// A function-local static is built on its first call, by whichever benchmark runs first, so both
// spawning benchmarks share one image and one device, and it is torn down at exit.
Workspace& Shared() {
    static Workspace workspace;
    return workspace;
}

// The program name is copied before argv is moved into BareSpawn, for the error text; output goes
// to /dev/null.
void Spawn(benchmark::State& state, std::vector<std::string> argv) {
    const std::string program = argv.front();
    if (!BareSpawn(std::move(argv), true).Run())
        state.SkipWithError(("run failed: " + program).c_str());
}

void BM_ProgramAndVerifyFlash(benchmark::State& state) {
    const Workspace& workspace = Shared();
    for (auto _ : state) {
        Spawn(state, {AVREAL32_PATH, "+mega128", "-ab", "-o6000", "-e", "-w", "-v", "-p1",
                      "-c" + workspace.image});
    }
    // Counts flash bytes, not hex text bytes, so the rates of all four benchmarks compare
    // directly.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kMega128.flashSize));
}
BENCHMARK(BM_ProgramAndVerifyFlash)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SrecCatToBinary(benchmark::State& state) {
    // An empty path skips this benchmark without failing the others.
    if (std::string(SREC_CAT_PATH).empty()) {
        state.SkipWithError("srec_cat is missing; scripts/setup installs srecord");
        return;
    }
    const Workspace& workspace = Shared();
    // Overwritten on each iteration.
    const std::string output = (workspace.directory / "image.bin").string();
    for (auto _ : state) {
        Spawn(state, {SREC_CAT_PATH, workspace.image, "-intel", "-o", output, "-binary"});
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kMega128.flashSize));
}
BENCHMARK(BM_SrecCatToBinary)->Unit(benchmark::kMillisecond)->UseRealTime();

// The text is formatted once, outside the loop, so only parsing is timed.
void BM_ParseIntelHex(benchmark::State& state) {
    const std::string text = FormatIntelHex(FullFlash());
    for (auto _ : state) benchmark::DoNotOptimize(ParseIntelHex(text, kMega128.flashSize));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kMega128.flashSize));
}
BENCHMARK(BM_ParseIntelHex)->Unit(benchmark::kMicrosecond);

void BM_FormatIntelHex(benchmark::State& state) {
    const std::vector<std::uint8_t> flash = FullFlash();
    for (auto _ : state) benchmark::DoNotOptimize(FormatIntelHex(flash));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kMega128.flashSize));
}
BENCHMARK(BM_FormatIntelHex)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
