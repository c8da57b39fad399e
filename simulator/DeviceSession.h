#pragma once

#include <filesystem>
#include <optional>

#include "DeviceState.h"
#include "DeviceStore.h"
#include "FaultSettings.h"

// The simulated controller as a programmer session on the serial line reaches it. The store
// is taken when the session first needs the device and given back when it ends, with the
// changes saved, so avrsim and the stand-in programmer work between two sessions.
class DeviceSession {
public:
    explicit DeviceSession(std::filesystem::path directory) : m_directory(std::move(directory)) {}

    bool Open() const { return m_store.has_value(); }
    // The armed faults: the held store's, or read under a lock taken just for that.
    FaultSettings LoadFaults() const;  // StoreError
    DeviceState& Device();             // takes the store when needed; StoreError
    // Saves what changed since the last save, by whole-file rename.
    void Save();  // StoreError
    // Saves and gives the store back; it is given back even when saving fails.
    void End();  // StoreError

private:
    std::filesystem::path m_directory;
    std::optional<DeviceStore> m_store;
    std::optional<DeviceState> m_device;
    std::optional<DeviceState> m_saved;
};
