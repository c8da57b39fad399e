#include "BridgeRun.h"

#include <filesystem>
#include <functional>
#include <list>
#include <optional>
#include <set>

#include "AvrdudeCommand.h"
#include "BridgeConfig.h"
#include "BridgeLock.h"
#include "ChildProcess.h"
#include "ConfigLocation.h"
#include "FailureMapping.h"
#include "FusePlan.h"
#include "ProgrammerEntry.h"
#include "ProgressLines.h"
#include "ReadDirectory.h"
#include "WrittenImage.h"
#include "hexfile/IntelHexReader.h"
#include "hexfile/IntelHexWriter.h"
#include "programmer-contract/CommandLine.h"
#include "programmer-contract/ExitCodes.h"
#include "programmer-contract/FuseListing.h"
#include "programmer-contract/RunFailure.h"
#include "programmer-contract/StagedFile.h"

namespace fs = std::filesystem;

namespace {

// Turns avrdude's report into one progress line per phase of the run.
class ProgressFilter {
public:
    explicit ProgressFilter(std::ostream& err) : m_err(err) {}
    void Feed(std::string_view piece) {
        for (char c : piece) {
            if (c != '\n' && c != '\r') {
                if (m_line.size() < 4096) m_line += c;
                continue;
            }
            if (std::optional<std::string> phase = PhaseOfReportLine(m_line)) {
                if (m_shown.insert(*phase).second) m_err << *phase << "\n" << std::flush;
            }
            m_line.clear();
        }
    }

private:
    std::ostream& m_err;
    std::string m_line;
    std::set<std::string> m_shown;  // each phase once, though avrdude writes fuse by fuse
};

// The fuse and lock bytes a successful avrdude run printed.
FuseBytes PrintedFuseBytes(const ChildResult& run) {
    const std::optional<FuseBytes> bytes = ParseFuseBytes(run.out);
    if (!bytes) throw RunFailure{kNoConnection, "avrdude printed no fuse and lock bytes"};
    return *bytes;
}

// A failed avrdude call, and whether the controller was what did not answer.
struct AvrdudeFailure {
    RunFailure run;
    bool controllerSilent = false;
};

// No faster than 125 kHz on any programmer: avrdude rounds the period to what the programmer
// can do, and an SCK below a quarter of a new controller's 1 MHz reaches it.
constexpr std::string_view kSlowBitclock = "10";
// avrdude rounds the period to the programmer's steps, so no single frequency is true of all.
constexpr std::string_view kSlowClockText = "a 10 us SCK period: at most 100 kHz, 57.6 kHz on an STK500";

class BridgeSession {
public:
    BridgeSession(const ProgrammerRequest& request, const BridgeConfig& config, std::ostream& out,
                  std::ostream& err)
        : m_request(request),
          m_config(config),
          m_target{config.avrdude, config.programmer, config.Port(request.port), config.baud,
                   config.bitclock},
          m_out(out),
          m_err(err) {}

    int Run();

private:
    // The images of "-w" as avrdude is given them, in the run's private directory.
    WriteFiles StageImages(const std::optional<HexImage>& flash,
                           const std::optional<HexImage>& eeprom);
    // The run's write call; a failed verification of images written without their 0xFF
    // stretches (a memory that was not erased) is followed by one more call writing them whole.
    ChildResult WriteCall(const std::optional<FuseBytes>& read, const WriteFiles& images,
                          const RunPlan& plan);
    // Refuses, before any call, a programmer avrdude does not know or that cannot program by
    // ISP.
    void CheckProgrammer();
    // The run's first call goes through here: a controller that does not answer at the
    // programmer's default clock may be a new one on its 1 MHz RC oscillator, so the call is
    // made once more with a slow clock, which the rest of the run keeps.
    ChildResult Call(const std::function<std::vector<std::string>()>& command);
    ChildResult Avrdude(const std::vector<std::string>& command);
    [[noreturn]] void CannotStart(const std::vector<std::string>& command,
                                  const ChildResult& result) const;
    // What avrdude may repeat from its command line: the port and the files.
    std::vector<std::string> EchoedTexts() const;
    std::string ReadBack(const std::string& scratch, std::size_t size, const char* memory) const;

    const ProgrammerRequest& m_request;
    const BridgeConfig& m_config;
    AvrdudeTarget m_target;
    std::ostream& m_out;
    std::ostream& m_err;
    ProgressFilter m_progress{m_err};
    ReadScratch m_files;  // where avrdude puts what a read run reads
    std::optional<ReadDirectory> m_scratch;
    std::vector<std::string> m_staged;  // the images given to avrdude
    bool m_called = false;
};

int BridgeSession::Run() {
    // avrdude would find a broken image only after connecting; the reader qor and the
    // stand-in programmer share finds it first and names the line.
    std::optional<HexImage> flash;
    std::optional<HexImage> eeprom;
    if (m_request.write && m_request.flashFile) {
        flash = ReadImage(*m_request.flashFile, kMega128.flashSize, "flash");
    }
    if (m_request.write && m_request.eepromFile) {
        eeprom = ReadImage(*m_request.eepromFile, kMega128.eepromSize, "EEPROM");
    }

    CheckProgrammer();
    const BridgeLock lock(m_target);

    std::optional<FuseBytes> read;
    if (NeedsFuseRead(m_request)) {
        read = PrintedFuseBytes(Call([&] { return FuseReadCommand(m_target); }));
    }
    if (flash || eeprom || (m_request.read && (m_request.flashFile || m_request.eepromFile))) {
        try {
            m_scratch.emplace();
        } catch (const fs::filesystem_error& error) {
            throw RunFailure{kFileFailed, "cannot create a temporary directory in '" +
                                              error.path1().string() + "'"};
        }
    }
    ReadScratch& files = m_files;
    if (m_request.read && m_scratch) {
        files = {m_scratch->File("flash.hex"), m_scratch->File("eeprom.hex")};
    }
    const WriteFiles images = StageImages(flash, eeprom);
    const RunPlan plan = PlanRun(m_target, m_request, read, files, images, false);
    if (plan.fuses) {
        for (const std::string& warning : plan.fuses->warnings) {
            m_err << "warning: " << warning << "\n";
        }
        if (!plan.fuses->verifyFailure.empty()) {
            throw RunFailure{kVerifyFailed, plan.fuses->verifyFailure};
        }
    }
    const ChildResult run = plan.command ? WriteCall(read, images, plan) : ChildResult{};
    if (plan.checkLock) {
        const std::string failure =
            LockFieldsFailure(m_request, PrintedFuseBytes(run), kMega128);
        if (!failure.empty()) throw RunFailure{kVerifyFailed, failure};
    }

    if (m_request.read) {
        std::list<StagedFile> outputs;
        try {
            if (m_request.flashFile) {
                outputs.emplace_back().Stage(*m_request.flashFile,
                                             ReadBack(files.flash, kMega128.flashSize, "flash"));
            }
            if (m_request.eepromFile) {
                outputs.emplace_back().Stage(*m_request.eepromFile,
                                             ReadBack(files.eeprom, kMega128.eepromSize, "EEPROM"));
            }
            const FuseBytes bytes = PrintedFuseBytes(run);
            CommitAll(outputs);
            PrintFuseListing(m_out, kMega128, bytes);
        } catch (const FileError& error) {
            throw RunFailure{kFileFailed, error.what()};
        }
    }
    m_err << "Done.\n";
    return kSuccess;
}

WriteFiles BridgeSession::StageImages(const std::optional<HexImage>& flash,
                                      const std::optional<HexImage>& eeprom) {
    WriteFiles files;
    const auto stage = [&](const HexImage& image, std::size_t granule, const std::string& name) {
        const std::optional<WrittenImage> split = SplitWrittenImage(image.image, granule);
        if (!split) return std::optional<ImagePaths>();
        ImagePaths paths{std::nullopt, m_scratch->File((name + "-whole.hex").c_str()),
                         split->trimmed};
        const auto put = [&](const std::string& path, const std::string& text) {
            try {
                ReplaceFile(path, text);
            } catch (const FileError& error) {
                throw RunFailure{kFileFailed, error.what()};
            }
            m_staged.push_back(path);
        };
        put(paths.whole, split->whole);
        if (split->written) {
            paths.written = m_scratch->File((name + "-written.hex").c_str());
            put(*paths.written, *split->written);
        }
        return std::optional<ImagePaths>(paths);
    };
    if (flash) files.flash = stage(*flash, kMega128.flashPageSize, "flash");
    if (eeprom) files.eeprom = stage(*eeprom, 1, "eeprom");
    return files;
}

ChildResult BridgeSession::WriteCall(const std::optional<FuseBytes>& read,
                                     const WriteFiles& images, const RunPlan& plan) {
    try {
        return Call([&] { return *PlanRun(m_target, m_request, read, m_files, images, false).command; });
    } catch (const RunFailure& failure) {
        if (failure.code != kVerifyFailed || !plan.trimmedImages) throw;
        m_err << "The memory does not hold the image where it was left unwritten (0xFF); it was "
                 "not erased (EESAVE, or flash written without -e): writing the whole image\n"
              << std::flush;
    }
    return Call([&] { return *PlanRun(m_target, m_request, read, m_files, images, true).command; });
}

void BridgeSession::CheckProgrammer() {
    const std::vector<std::string> command =
        ProgrammerEntryCommand(m_target.executable, m_target.programmer);
    const ChildResult result = RunChild(command, {}, m_config.stall);
    if (!result.started) CannotStart(command, result);
    const std::optional<std::string> modes = ProgrammingModes(result.out, m_target.programmer);
    if (!modes) {
        throw RunFailure{kBadCommand, "avrdude knows no programmer '" + m_target.programmer +
                                          "' (" + m_config.file +
                                          "); its ids are listed by: avrdude -c '?'"};
    }
    if (!ProgramsByIsp(*modes)) {
        throw RunFailure{kBadCommand,
                         "programmer '" + m_target.programmer + "' (" + m_config.file +
                             ") cannot program by ISP (" + (modes->empty() ? "no modes" : *modes) +
                             "); qor's update turns JTAG off and would leave the controller "
                             "erased and out of its reach: use an ISP programmer"};
    }
}

ChildResult BridgeSession::Call(const std::function<std::vector<std::string>()>& command) {
    const bool first = !m_called;
    m_called = true;
    try {
        return Avrdude(command());
    } catch (const AvrdudeFailure& failure) {
        if (!first || !failure.controllerSilent || m_target.bitclock) throw failure.run;
    }
    m_err << "The controller does not answer at the programmer's default clock (a new "
             "controller runs at 1 MHz); trying again with a slow clock (-B "
          << kSlowBitclock << ", " << kSlowClockText << ") for the rest of the run\n"
          << std::flush;
    m_target.bitclock = std::string(kSlowBitclock);
    try {
        return Avrdude(command());
    } catch (const AvrdudeFailure& again) {
        throw again.run;
    }
}

ChildResult BridgeSession::Avrdude(const std::vector<std::string>& command) {
    const bool detailed = m_request.detailedReport;
    if (detailed) m_err << "avrdude command: " << ShellQuoted(command) << "\n" << std::flush;
    ChildResult result = RunChild(
        command,
        [&](std::string_view piece) {
            if (detailed) {
                m_err << piece << std::flush;
            } else {
                m_progress.Feed(piece);
            }
        },
        m_config.stall);
    if (const int signal = PendingInterrupt()) {
        throw RunFailure{128 + signal, "interrupted"};
    }
    if (!result.started) CannotStart(command, result);
    if (result.stalled) {
        throw AvrdudeFailure{{kNoConnection, "avrdude printed nothing for " +
                                                 std::to_string(m_config.stall.count()) +
                                                 " s and was ended: the link to the programmer "
                                                 "is lost (a cable pulled?)"}};
    }
    if (result.exitCode != 0) {
        const MappedFailure failure = MapAvrdudeFailure(
            result.err, fs::path(command.front()).filename().string(), EchoedTexts());
        std::string message = failure.meaning;
        if (!failure.evidence.empty()) message += " (" + failure.evidence + ")";
        if (result.signal != 0) {
            message += "; avrdude ended by signal " + std::to_string(result.signal);
        } else if (failure.evidence.empty()) {
            message += "; avrdude ended with " + std::to_string(result.exitCode);
        }
        throw AvrdudeFailure{{failure.code, message}, failure.controllerSilent};
    }
    return result;
}

void BridgeSession::CannotStart(const std::vector<std::string>& command,
                                const ChildResult& result) const {
    // No avrdude, no programmer to talk to.
    throw RunFailure{kNoConnection, "cannot start avrdude '" + command.front() +
                                        "': " + result.startError +
                                        "; install the Debian package 'avrdude' (apt install "
                                        "avrdude) or name the program by 'avrdude' in " +
                                        m_config.file};
}

std::vector<std::string> BridgeSession::EchoedTexts() const {
    std::vector<std::string> echoed = {m_target.port, m_files.flash, m_files.eeprom};
    echoed.insert(echoed.end(), m_staged.begin(), m_staged.end());
    if (m_request.flashFile) echoed.push_back(*m_request.flashFile);
    if (m_request.eepromFile) echoed.push_back(*m_request.eepromFile);
    return echoed;
}

std::string BridgeSession::ReadBack(const std::string& scratch, std::size_t size,
                                    const char* memory) const {
    // avrdude leaves out trailing 0xFF bytes and writes longer records; the file qor gets is
    // the whole memory in the stand-in programmer's form, whose records qor looks for.
    try {
        return FormatIntelHex(ReadIntelHexFile(scratch, size).image.bytes);
    } catch (const std::runtime_error& error) {
        throw RunFailure{kNoConnection, std::string("the ") + memory +
                                            " avrdude read cannot be used: " + error.what()};
    }
}

}  // namespace

int RunBridge(std::string_view argv0, const std::vector<std::string>& args, std::ostream& out,
              std::ostream& err) {
    return ReportFailures(err, [&] {
        try {
            const ProgrammerRequest request = ParseCommandLine(args, kMega128);
            std::error_code ignored;
            const fs::path directory = ConfigDirectory(argv0, fs::current_path(ignored));
            const BridgeConfig config = LoadBridgeConfig(directory / kConfigFileName);
            return BridgeSession(request, config, out, err).Run();
        } catch (const ConfigError& error) {
            throw RunFailure{kBadCommand, error.what()};
        }
    });
}
