/*
 * Carries out one programmer run against the stored simulated device. RunProgrammer parses the
 * command line, opens the DeviceStore (waiting up to kControllerWait for it) and hands over to
 * ProgrammerSession::Run. Run first spends any armed fault. It then applies erase, fuses, flash,
 * EEPROM, verify and lock mode, in that order, to a local copy of the device. Finally it stages
 * the output files and the changed device before committing them. Failures leave as RunFailure
 * exceptions, and RunProgrammer turns a StoreError into a no-connection failure.
 */
#include "ProgrammerRun.h"

#include <cstdio>
#include <list>
#include <optional>
#include <string_view>
#include <thread>

#include "DeviceStore.h"
#include "ImageWarnings.h"
#include "Progress.h"
#include "hexfile/IntelHexReader.h"
#include "hexfile/IntelHexWriter.h"
#include "programmer-contract/CommandLine.h"
#include "programmer-contract/ExitCodes.h"
#include "programmer-contract/FuseListing.h"
#include "programmer-contract/RunFailure.h"
#include "programmer-contract/StagedFile.h"

namespace {

// Two upper-case hex digits of the low byte: 0x1E5 gives "E5".
std::string Hex2(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02X", value & 0xFFu);
    return text;
}

class ProgrammerSession {
public:
    ProgrammerSession(const ProgrammerRequest& request, DeviceStore& store, std::ostream& out,
                      std::ostream& err)
        : m_request(request), m_store(store), m_part(kMega128), m_out(out), m_err(err) {}

    int Run();

private:
    std::optional<RunFailure> TakeFault(FaultSettings& faults);
    void ReportConnection() const;
    MemoryImage LoadImage(const std::string& path, std::size_t size, std::string_view memory) const;
    int PlannedPhases(bool flashImage, bool eepromImage) const;
    void Verify(const DeviceState& device, const std::optional<MemoryImage>& flashImage,
                const std::optional<MemoryImage>& eepromImage) const;
    void ReportFuseBytes(const DeviceState& device) const;

    const ProgrammerRequest& m_request;
    DeviceStore& m_store;
    const PartData& m_part;
    std::ostream& m_out;
    std::ostream& m_err;
};

int ProgrammerSession::Run() {
    // The faults are read and spent before the device is loaded, so a faulted run never touches
    // the device.
    FaultSettings faults = m_store.LoadFaults();
    if (std::optional<RunFailure> failure = TakeFault(faults)) {
        // A failing run still goes through Progress, with the armed delay and no phases, before it
        // throws.
        Progress(m_err, faults.delayMs, 0).Finish();
        throw *failure;
    }
    ReportConnection();

    DeviceState device = m_store.LoadDevice();
    // Kept so that the end of the run can tell whether anything changed, and can leave an
    // unchanged device file alone.
    const DeviceState before = device;
    std::optional<MemoryImage> flashImage, eepromImage;
    // Images are read only when writing, and before any change, so a bad file ends the run with
    // the device as it was. With a read, the same paths are outputs instead.
    if (m_request.write && m_request.flashFile) {
        flashImage = LoadImage(*m_request.flashFile, m_part.flashSize, "flash");
    }
    if (m_request.write && m_request.eepromFile) {
        eepromImage = LoadImage(*m_request.eepromFile, m_part.eepromSize, "EEPROM");
    }

    // The phase count has to match the Phase calls below; PlannedPhases tests the same conditions.
    Progress progress(m_err, faults.delayMs,
                      PlannedPhases(flashImage.has_value(), eepromImage.has_value()));
    if (m_request.erase) {
        progress.Phase("Erasing the chip");
        device.ChipErase();
    }
    if (m_request.write) {
        if (!m_request.fuses.empty()) {
            progress.Phase("Writing fuses");
            // WriteFields is still called after the warning.
            if (device.FusesLocked() && AssignsFuseField(m_request.fuses)) {
                m_err << "warning: lock mode forbids writing the fuses until a chip erase; they "
                         "are unchanged\n";
            }
            device.WriteFields(m_request.fuses);
        }
        if ((flashImage || eepromImage) && device.FlashAndEepromWriteLocked()) {
            m_err << "warning: lock mode forbids writing flash and EEPROM; they are unchanged\n";
        }
        if (flashImage) {
            progress.Phase("Writing flash");
            device.WriteFlash(*flashImage);
        }
        if (eepromImage) {
            progress.Phase("Writing EEPROM");
            device.WriteEeprom(*eepromImage);
        }
        if (m_request.detailedReport) ReportFuseBytes(device);
    }
    if (m_request.verify && m_request.write) {
        progress.Phase("Verifying");
        Verify(device, flashImage, eepromImage);
    }
    // The lock mode is set after verification, so a mode that forbids reading cannot fail this
    // run's own verification.
    if (m_request.lockMode != 0) {
        progress.Phase("Setting lock mode " + std::to_string(m_request.lockMode));
        device.SetLockMode(m_request.lockMode);
    }

    // std::list keeps each StagedFile at a fixed address as more are added.
    std::list<StagedFile> outputs;
    try {
        if (m_request.read && m_request.flashFile) {
            progress.Phase("Reading flash");
            // Read files come from the device as this run leaves it, with its writes and lock
            // mode.
            outputs.emplace_back().Stage(*m_request.flashFile, FormatIntelHex(device.ReadFlash()));
        }
        if (m_request.read && m_request.eepromFile) {
            progress.Phase("Reading EEPROM");
            outputs.emplace_back().Stage(*m_request.eepromFile,
                                         FormatIntelHex(device.ReadEeprom()));
        }
        // The device state is committed after the files the run writes, so a file that
        // cannot be put in place leaves the device as it was.
        const bool changed = !(device == before);
        StagedFile deviceFile;
        if (changed) m_store.StageDevice(device, deviceFile);
        // Progress finishes before anything is committed.
        progress.Finish();
        CommitAll(outputs);
        if (changed) {
            try {
                deviceFile.Commit();
            } catch (const FileError& error) {
                // When the device cannot be committed, the output files already put in place are
                // undone, so the run leaves neither.
                UndoAll(outputs);
                throw StoreError(error.what());
            }
        }
    } catch (const FileError& error) {
        // A file that cannot be staged or committed fails the run with kFileFailed.
        throw RunFailure{kFileFailed, error.what()};
    }

    // The fuse listing is printed only after every file has been committed.
    if (m_request.read) PrintFuseListing(m_out, m_part, device.AllFuseBytes());
    m_err << "Done.\n";
    return kSuccess;
}

std::optional<RunFailure> ProgrammerSession::TakeFault(FaultSettings& faults) {
    switch (faults.kind) {
        case FaultSettings::Kind::None:
            return std::nullopt;
        case FaultSettings::Kind::Connect:
            return RunFailure{kNoConnection,
                              "no answer from the adapter on LPT" + std::to_string(m_request.port)};
        case FaultSettings::Kind::Chip:
            return RunFailure{kChipUnknown, "chip not recognised: its signature reads FF FF FF"};
        case FaultSettings::Kind::Exit:
            break;
    }
    // The armed copy holds the values for this run's result while faults is counted down for the
    // runs that follow.
    const FaultSettings armed = faults;
    // Skips count down before runs. With runs 2 and skip 1: run one behaves normally (skip goes to
    // 0), run two fails (runs goes to 1), and run three fails and clears the fault.
    if (faults.skip > 0) {
        --faults.skip;
    } else if (--faults.runs <= 0) {
        faults.kind = FaultSettings::Kind::None;
        faults.exitCode = 0;
        faults.runs = 0;
    }
    // Saved before the failure is thrown, so the countdown persists even though this run ends
    // early. 'connect' and 'chip' faults return above unsaved and stay armed.
    m_store.SaveFaults(faults);
    // A skipped run goes on normally.
    if (armed.skip > 0) return std::nullopt;
    return RunFailure{armed.exitCode,
                      "simulated failure with exit code " + std::to_string(armed.exitCode)};
}

void ProgrammerSession::ReportConnection() const {
    if (!m_request.detailedReport) return;
    m_err << "Adapter";
    if (m_request.adapter != 0) m_err << " '" << m_request.adapter << "'";
    m_err << " on LPT" << m_request.port;
    if (m_request.clockKHz != 0) m_err << ", clock " << m_request.clockKHz << " kHz";
    m_err << "\nChip " << m_part.displayName << ", signature " << Hex2(m_part.signature[0]) << ' '
          << Hex2(m_part.signature[1]) << ' ' << Hex2(m_part.signature[2]) << "\n";
}

MemoryImage ProgrammerSession::LoadImage(const std::string& path, std::size_t size,
                                         std::string_view memory) const {
    HexImage read = ReadImage(path, size, memory);
    WarnOfOverlaps(m_err, path, read.overlaps);
    MemoryImage& image = read.image;
    if (m_request.detailedReport) {
        std::size_t pages = 0;
        // Counts the flash-page-sized blocks that hold at least one used byte. With 256-byte pages
        // and bytes at 0 and 300, that is 2. It is counted for EEPROM images too but printed only
        // for flash.
        for (std::size_t page = 0; page < size; page += m_part.flashPageSize) {
            for (std::size_t a = page; a < std::min(size, page + m_part.flashPageSize); ++a) {
                if (image.used[a]) {
                    ++pages;
                    break;
                }
            }
        }
        m_err << memory << " image '" << path << "': " << image.UsedCount() << " bytes";
        if (memory == "flash") m_err << " in " << pages << " pages";
        m_err << "\n";
    }
    // image is a reference into read, so the move is what avoids a copy.
    return std::move(image);
}

int ProgrammerSession::PlannedPhases(bool flashImage, bool eepromImage) const {
    // Must count exactly the Phase calls that Run makes: verification only under write, and reads
    // per file given.
    int phases = m_request.erase ? 1 : 0;
    if (m_request.write) {
        phases += (m_request.fuses.empty() ? 0 : 1) + (flashImage ? 1 : 0) + (eepromImage ? 1 : 0);
        if (m_request.verify) ++phases;
    }
    if (m_request.lockMode != 0) ++phases;
    if (m_request.read) phases += (m_request.flashFile ? 1 : 0) + (m_request.eepromFile ? 1 : 0);
    return phases;
}

void ProgrammerSession::Verify(const DeviceState& device,
                               const std::optional<MemoryImage>& flashImage,
                               const std::optional<MemoryImage>& eepromImage) const {
    // Fuse fields are checked first, each against the value the request assigned; the first
    // mismatch ends the run.
    for (const FuseAssignment& assignment : m_request.fuses) {
        const std::uint8_t found = device.Field(*assignment.field);
        if (found != assignment.value) {
            throw RunFailure{kVerifyFailed, "verification failed: field " +
                                                std::string(assignment.field->name) + " holds " +
                                                FieldValueChar(found) + ", " +
                                                FieldValueChar(assignment.value) + " was written"};
        }
    }
    const auto check = [&](const std::optional<MemoryImage>& image,
                           const std::vector<std::uint8_t>& memory, const char* name) {
        if (!image) return;
        // A memory the lock mode keeps from being read fails verification before any comparison.
        if (device.FlashAndEepromReadLocked()) {
            throw RunFailure{
                kVerifyFailed,
                std::string("verification failed: lock mode forbids reading the ") + name};
        }
        if (const std::optional<Mismatch> mismatch = FirstMismatch(*image, memory)) {
            char where[96];
            // The address is padded to at least five hex digits: 0x1F0 prints as 0x001F0.
            std::snprintf(where, sizeof where, " at 0x%05zX: 0x%02X written, 0x%02X read",
                          mismatch->address, mismatch->expected, mismatch->found);
            // The hint is about the write lock when it is set. Otherwise a flash mismatch asks
            // about erasing; check receives the device's own vectors, so comparing addresses tells
            // flash apart.
            const char* hint = device.FlashAndEepromWriteLocked() ? "; lock mode forbids writing"
                               : &memory == &device.flash         ? "; was the flash erased?"
                                                                  : "";
            throw RunFailure{kVerifyFailed, std::string("verification failed: the ") + name +
                                                " differs" + where + hint};
        }
    };
    check(flashImage, device.flash, "flash");
    check(eepromImage, device.eeprom, "EEPROM");
}

void ProgrammerSession::ReportFuseBytes(const DeviceState& device) const {
    m_err << "Fuse bytes now: low 0x" << Hex2(device.FuseByteValue(FuseByte::Low)) << ", high 0x"
          << Hex2(device.FuseByteValue(FuseByte::High)) << ", extended 0x"
          << Hex2(device.FuseByteValue(FuseByte::Extended)) << ", lock 0x"
          << Hex2(device.FuseByteValue(FuseByte::Lock)) << "\n";
}

// A run that finds the controller taken (another run, or a session of the simulated STK500)
// waits this long, then ends with 40 naming the holder.
constexpr std::chrono::seconds kControllerWait{5};

}  // namespace

int RunProgrammer(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    return ReportFailures(err, [&] {
        try {
            const ProgrammerRequest request = ParseCommandLine(args, kMega128);
            DeviceStore store(DeviceStore::DefaultDirectory(), kMega128, kControllerWait);
            return ProgrammerSession(request, store, out, err).Run();
        } catch (const StoreError& error) {
            throw RunFailure{kNoConnection,
                             std::string("cannot reach the simulated controller: ") + error.what()};
        }
    });
}
