/*
 * Keeps the simulated controller in a directory. device.bin holds a header line naming the part,
 * four fuse bytes, the flash and the EEPROM; faults.txt holds the armed faults as text. The
 * constructor creates the directory and takes its lock, and the RunLock member holds that lock
 * until the store is destroyed. Loads and saves convert file errors into StoreError, and where the
 * stored content itself is bad, the message points to avrsim reset.
 */
#include "DeviceStore.h"

#include <cstdlib>
#include <cstring>

#include "programmer-contract/StagedFile.h"

namespace fs = std::filesystem;

namespace {

// This is the order of the fuse bytes in the file; both encoding and decoding walk it.
constexpr FuseByte kFuseBytes[kFuseByteCount] = {FuseByte::Low, FuseByte::High, FuseByte::Extended,
                                                 FuseByte::Lock};

std::string Header(const PartData& part) {
    return "avrsim device " + std::string(part.displayName) + "\n";
}

std::size_t DeviceFileSize(const PartData& part) {
    // Example: a 20-byte header, 4 fuse bytes, 256 bytes of flash and 64 of EEPROM give 344 bytes.
    return Header(part).size() + kFuseByteCount + part.flashSize + part.eepromSize;
}

}  // namespace

std::string EncodeDeviceState(const DeviceState& device) {
    std::string content = Header(device.Part());
    // Reserving the exact size means appending the memories never regrows the string.
    content.reserve(DeviceFileSize(device.Part()));
    for (FuseByte byte : kFuseBytes)
        content.push_back(static_cast<char>(device.FuseByteValue(byte)));
    content.append(device.flash.begin(), device.flash.end());
    content.append(device.eeprom.begin(), device.eeprom.end());
    return content;
}

std::optional<DeviceState> DecodeDeviceState(std::string_view content, const PartData& part) {
    const std::string header = Header(part);
    // Checking the exact size first ensures both memcpy calls stay inside the content.
    if (content.size() != DeviceFileSize(part) || !content.starts_with(header)) return std::nullopt;
    DeviceState device(part);
    const char* data = content.data() + header.size();
    // SetFuseByte forces unused bits to 1, so a stored byte with them cleared decodes with them
    // set.
    for (FuseByte byte : kFuseBytes) device.SetFuseByte(byte, static_cast<std::uint8_t>(*data++));
    std::memcpy(device.flash.data(), data, part.flashSize);
    std::memcpy(device.eeprom.data(), data + part.flashSize, part.eepromSize);
    return device;
}

fs::path DeviceStore::DefaultDirectory() {
    const char* variable = std::getenv("AVRSIM_DEVICE");
    // An empty AVRSIM_DEVICE counts as unset.
    if (variable != nullptr && *variable != '\0') return fs::path(variable);
    return fs::current_path() / "avrsim-device";
}

DeviceStore::DeviceStore(fs::path directory, const PartData& part,
                         std::optional<std::chrono::milliseconds> wait)
    : m_directory(std::move(directory)), m_part(part) {
    std::error_code error;
    // The error_code form turns a failure into a StoreError with the path, instead of a
    // filesystem_error.
    fs::create_directories(m_directory, error);
    if (error) {
        throw StoreError("cannot create the device directory '" + m_directory.string() +
                         "': " + error.message());
    }
    try {
        // The lock file lives inside the directory, which is why the directory is created first.
        m_lock.emplace(m_directory / "lock", wait,
                       "the simulated controller '" + m_directory.string() + "'");
    } catch (const std::runtime_error& e) {
        throw StoreError(e.what());
    }
}

DeviceStore::~DeviceStore() = default;

DeviceState DeviceStore::LoadDevice() const {
    std::error_code error;
    // If the file is missing, or exists cannot tell because of an error, the result is a new
    // device.
    if (!fs::exists(DeviceFile(), error)) return DeviceState(m_part);
    std::string content;
    try {
        content = ReadFile(DeviceFile(), DeviceFileSize(m_part));
    } catch (const FileError& e) {
        throw StoreError(std::string(e.what()) + "; 'avrsim reset' makes a new device");
    }
    std::optional<DeviceState> device = DecodeDeviceState(content, m_part);
    if (!device) {
        throw StoreError("the device state '" + DeviceFile().string() +
                         "' is damaged; 'avrsim reset' makes a new device");
    }
    return std::move(*device);
}

void DeviceStore::SaveDevice(const DeviceState& device) {
    StagedFile file;
    // Staging and then committing replaces device.bin as a whole.
    StageDevice(device, file);
    try {
        file.Commit();
    } catch (const FileError& e) {
        throw StoreError(e.what());
    }
}

void DeviceStore::StageDevice(const DeviceState& device, StagedFile& file) const {
    try {
        file.Stage(DeviceFile(), EncodeDeviceState(device));
    } catch (const FileError& e) {
        throw StoreError(e.what());
    }
}

FaultSettings DeviceStore::LoadFaults() const {
    std::error_code error;
    // With no faults file, the default FaultSettings is returned, which means no faults.
    if (!fs::exists(FaultsFile(), error)) return {};
    try {
        // Far more than avrsim ever writes there.
        return ParseFaultSettings(ReadFile(FaultsFile(), 4096));
    } catch (const std::runtime_error& e) {
        // Any runtime_error from reading or parsing is reported as damaged settings.
        throw StoreError("the fault settings '" + FaultsFile().string() + "' are damaged (" +
                         e.what() + "); 'avrsim reset' renews them");
    }
}

void DeviceStore::SaveFaults(const FaultSettings& faults) {
    try {
        // This call uses ReplaceFile rather than staging the file.
        ReplaceFile(FaultsFile(), FormatFaultSettings(faults));
    } catch (const FileError& e) {
        throw StoreError(e.what());
    }
}
