/*
 * Holds the store only from the first Device call until End. It keeps the loaded device and a copy
 * of what was last saved, so Save writes only when they differ.
 */
#include "DeviceSession.h"

FaultSettings DeviceSession::LoadFaults() const {
    if (m_store) return m_store->LoadFaults();
    // This temporary store holds the directory lock only for this read.
    return DeviceStore(m_directory, kMega128).LoadFaults();
}

DeviceState& DeviceSession::Device() {
    if (!m_store) {
        DeviceStore& store = m_store.emplace(m_directory, kMega128);
        try {
            m_device.emplace(store.LoadDevice());
        } catch (const StoreError&) {
            // Dropping the store releases its lock, so a later Device call tries again from
            // scratch.
            m_store.reset();
            throw;
        }
        m_saved = m_device;
    }
    return *m_device;
}

void DeviceSession::Save() {
    if (!m_store || *m_device == *m_saved) return;
    m_store->SaveDevice(*m_device);
    m_saved = m_device;
}

void DeviceSession::End() {
    if (!m_store) return;
    // The guard's destructor clears the store, device and copy even when Save throws.
    struct GiveBack {
        DeviceSession& session;
        ~GiveBack() {
            session.m_store.reset();
            session.m_device.reset();
            session.m_saved.reset();
        }
    } giveBack{*this};
    Save();
}
