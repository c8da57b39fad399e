#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "DeviceState.h"
#include "FaultSettings.h"
#include "programmer-contract/RunLock.h"
#include "programmer-contract/StagedFile.h"

class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The content of "device.bin": a line naming the part, the four fuse bytes (low, high,
// extended, lock), the flash and the EEPROM. Decoding gives nothing for content that is not
// exactly that for `part`.
std::string EncodeDeviceState(const DeviceState& device);
std::optional<DeviceState> DecodeDeviceState(std::string_view content, const PartData& part);

// The simulated controller's state on disk: one directory holding the device image and
// the armed faults. Opening the store locks it for the lifetime of the object, so runs
// never interleave; every save replaces a whole file by rename, so a run that is killed
// leaves the previous state intact.
class DeviceStore {
public:
    // AVRSIM_DEVICE, or "avrsim-device" in the current directory.
    static std::filesystem::path DefaultDirectory();

    // Waits for the lock up to `wait`, or without one as long as it takes; StoreError.
    DeviceStore(std::filesystem::path directory, const PartData& part,
                std::optional<std::chrono::milliseconds> wait = std::nullopt);
    ~DeviceStore();
    DeviceStore(const DeviceStore&) = delete;
    DeviceStore& operator=(const DeviceStore&) = delete;

    const std::filesystem::path& Directory() const { return m_directory; }

    DeviceState LoadDevice() const;  // a new device when none is stored yet
    void SaveDevice(const DeviceState& device);
    // The device state staged for its caller to commit with the run's other files.
    void StageDevice(const DeviceState& device, StagedFile& file) const;  // StoreError
    FaultSettings LoadFaults() const;  // no faults when none are stored yet
    void SaveFaults(const FaultSettings& faults);

private:
    std::filesystem::path DeviceFile() const { return m_directory / "device.bin"; }
    std::filesystem::path FaultsFile() const { return m_directory / "faults.txt"; }

    std::filesystem::path m_directory;
    const PartData& m_part;
    std::optional<RunLock> m_lock;
};
