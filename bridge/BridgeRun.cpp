#include "BridgeRun.h"

#include <filesystem>
#include <list>
#include <optional>
#include <set>

#include "AvrdudeCommand.h"
#include "BridgeConfig.h"
#include "ChildProcess.h"
#include "ConfigLocation.h"
#include "FailureMapping.h"
#include "FusePlan.h"
#include "ProgressLines.h"
#include "ReadDirectory.h"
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

class BridgeSession {
public:
    BridgeSession(const ProgrammerRequest& request, const BridgeConfig& config, std::ostream& out,
                  std::ostream& err)
        : m_request(request),
          m_config(config),
          m_target{config.avrdude, config.programmer, config.Port(request.port), config.baud},
          m_out(out),
          m_err(err) {}

    int Run();

private:
    ChildResult Avrdude(const std::vector<std::string>& command);
    std::string ReadBack(const std::string& scratch, std::size_t size, const char* memory) const;

    const ProgrammerRequest& m_request;
    const BridgeConfig& m_config;
    AvrdudeTarget m_target;
    std::ostream& m_out;
    std::ostream& m_err;
    ProgressFilter m_progress{m_err};
};

int BridgeSession::Run() {
    // avrdude would find a broken image only after connecting; the reader qor and the
    // stand-in programmer share finds it first and names the line.
    if (m_request.write && m_request.flashFile) {
        ReadImage(*m_request.flashFile, kMega128.flashSize, "flash");
    }
    if (m_request.write && m_request.eepromFile) {
        ReadImage(*m_request.eepromFile, kMega128.eepromSize, "EEPROM");
    }

    std::optional<FuseBytes> read;
    if (NeedsFuseRead(m_request)) read = PrintedFuseBytes(Avrdude(FuseReadCommand(m_target)));
    std::optional<ReadDirectory> scratch;
    ReadScratch files;
    if (m_request.read && (m_request.flashFile || m_request.eepromFile)) {
        try {
            scratch.emplace();
        } catch (const fs::filesystem_error& error) {
            throw RunFailure{kFileFailed, "cannot create a temporary directory in '" +
                                              error.path1().string() + "'"};
        }
        files = {scratch->File("flash.hex"), scratch->File("eeprom.hex")};
    }
    const RunPlan plan = PlanRun(m_target, m_request, read, files);
    if (plan.fuses) {
        for (const std::string& warning : plan.fuses->warnings) {
            m_err << "warning: " << warning << "\n";
        }
        if (!plan.fuses->verifyFailure.empty()) {
            throw RunFailure{kVerifyFailed, plan.fuses->verifyFailure};
        }
    }
    const ChildResult run = plan.command ? Avrdude(*plan.command) : ChildResult{};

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

ChildResult BridgeSession::Avrdude(const std::vector<std::string>& command) {
    const bool detailed = m_request.detailedReport;
    if (detailed) m_err << "avrdude command: " << ShellQuoted(command) << "\n" << std::flush;
    ChildResult result = RunChild(command, [&](std::string_view piece) {
        if (detailed) {
            m_err << piece << std::flush;
        } else {
            m_progress.Feed(piece);
        }
    });
    if (const int signal = PendingInterrupt()) {
        throw RunFailure{128 + signal, "interrupted"};
    }
    if (!result.started) {
        throw RunFailure{kBadCommand, "cannot start avrdude '" + command.front() +
                                          "': " + result.startError +
                                          "; install the avrdude package or name it by "
                                          "'avrdude' in " +
                                          m_config.file};
    }
    if (result.exitCode != 0) {
        const MappedFailure failure = MapAvrdudeFailure(result.err);
        std::string message = failure.meaning;
        if (!failure.evidence.empty()) message += " (" + failure.evidence + ")";
        if (result.signal != 0) {
            message += "; avrdude ended by signal " + std::to_string(result.signal);
        } else if (failure.evidence.empty()) {
            message += "; avrdude ended with " + std::to_string(result.exitCode);
        }
        throw RunFailure{failure.code, message};
    }
    return result;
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
