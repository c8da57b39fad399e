#include "DeviceStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "StagedFile.h"

namespace fs = std::filesystem;

namespace {

constexpr FuseByte kFuseBytes[kFuseByteCount] = {FuseByte::Low, FuseByte::High, FuseByte::Extended,
                                                 FuseByte::Lock};

// The file begins with a line naming the part, then the four fuse bytes (low, high,
// extended, lock), the flash and the EEPROM.
std::string Header(const PartData& part) {
    return "avrsim device " + std::string(part.displayName) + "\n";
}

}  // namespace

fs::path DeviceStore::DefaultDirectory() {
    const char* variable = std::getenv("AVRSIM_DEVICE");
    if (variable != nullptr && *variable != '\0') return fs::path(variable);
    return fs::current_path() / "avrsim-device";
}

DeviceStore::DeviceStore(fs::path directory, const PartData& part)
    : m_directory(std::move(directory)), m_part(part) {
    std::error_code error;
    fs::create_directories(m_directory, error);
    if (error) {
        throw StoreError("cannot create the device directory '" + m_directory.string() +
                         "': " + error.message());
    }
    const fs::path lockFile = m_directory / "lock";
    m_lockFd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (m_lockFd < 0) {
        throw StoreError("cannot open '" + lockFile.string() + "': " + std::strerror(errno));
    }
    int result;
    do {
        result = ::flock(m_lockFd, LOCK_EX);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        const std::string message = std::strerror(errno);
        ::close(m_lockFd);
        throw StoreError("cannot lock '" + lockFile.string() + "': " + message);
    }
}

DeviceStore::~DeviceStore() { ::close(m_lockFd); }

DeviceState DeviceStore::LoadDevice() const {
    DeviceState device(m_part);
    std::error_code error;
    if (!fs::exists(DeviceFile(), error)) return device;
    std::string content;
    try {
        content = ReadFile(DeviceFile(), Header(m_part).size() + kFuseByteCount + m_part.flashSize +
                                             m_part.eepromSize);
    } catch (const FileError& e) {
        throw StoreError(std::string(e.what()) + "; 'avrsim reset' makes a new device");
    }
    const std::string header = Header(m_part);
    if (content.size() != header.size() + kFuseByteCount + m_part.flashSize + m_part.eepromSize ||
        content.compare(0, header.size(), header) != 0) {
        throw StoreError("the device state '" + DeviceFile().string() +
                         "' is damaged; 'avrsim reset' makes a new device");
    }
    const char* data = content.data() + header.size();
    for (FuseByte byte : kFuseBytes) device.SetFuseByte(byte, static_cast<std::uint8_t>(*data++));
    std::memcpy(device.flash.data(), data, m_part.flashSize);
    std::memcpy(device.eeprom.data(), data + m_part.flashSize, m_part.eepromSize);
    return device;
}

void DeviceStore::SaveDevice(const DeviceState& device) {
    StagedFile file;
    StageDevice(device, file);
    try {
        file.Commit();
    } catch (const FileError& e) {
        throw StoreError(e.what());
    }
}

void DeviceStore::StageDevice(const DeviceState& device, StagedFile& file) const {
    std::string content = Header(m_part);
    content.reserve(content.size() + kFuseByteCount + device.flash.size() + device.eeprom.size());
    for (FuseByte byte : kFuseBytes)
        content.push_back(static_cast<char>(device.FuseByteValue(byte)));
    content.append(device.flash.begin(), device.flash.end());
    content.append(device.eeprom.begin(), device.eeprom.end());
    try {
        file.Stage(DeviceFile(), content);
    } catch (const FileError& e) {
        throw StoreError(e.what());
    }
}

FaultSettings DeviceStore::LoadFaults() const {
    std::error_code error;
    if (!fs::exists(FaultsFile(), error)) return {};
    try {
        // Far more than avrsim ever writes there.
        return ParseFaultSettings(ReadFile(FaultsFile(), 4096));
    } catch (const std::runtime_error& e) {
        throw StoreError("the fault settings '" + FaultsFile().string() + "' are damaged (" +
                         e.what() + "); 'avrsim reset' renews them");
    }
}

void DeviceStore::SaveFaults(const FaultSettings& faults) {
    try {
        ReplaceFile(FaultsFile(), FormatFaultSettings(faults));
    } catch (const FileError& e) {
        throw StoreError(e.what());
    }
}
