#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "DeviceSession.h"
#include "FaultSettings.h"

// The STK500 programmer, firmware version 1, as avrdude's "stk500v1" speaks to it: bytes in,
// reply bytes out, over the simulated controller. The device store is held from the first
// command that needs the device to the end of the session: leaving programming mode, or an
// idle line. A fault 'connect' keeps the programmer silent; a fault 'chip' shows another
// controller's signature.
class Stk500Protocol {
public:
    // Problems with the device store go to `log`.
    Stk500Protocol(DeviceSession& session, std::ostream& log);

    // Takes the bytes the programmer receives and gives its replies to the complete frames.
    std::string Receive(std::string_view bytes);
    // True while a frame is incomplete or the device store is held.
    bool Busy() const { return !m_pending.empty() || m_session.Open(); }
    // The line went quiet: drops an incomplete frame and ends the session. False when the
    // device could not be saved.
    bool Idle();

private:
    // Saves the device and gives the store back; false when the device could not be saved.
    bool EndSession();
    void Handle(std::string_view frame, std::string& reply);
    void Sync(std::string& reply);
    void GetParameter(std::uint8_t parameter, std::string& reply) const;
    void SetParameter(std::uint8_t parameter, std::uint8_t value, std::string& reply);
    void EnterProgramming(std::string& reply);
    void LeaveProgramming(std::string& reply);
    void Universal(std::string_view frame, std::string& reply);
    void WritePage(std::string_view frame, std::string& reply);
    void ReadPage(std::string_view frame, std::string& reply);
    // The byte address of `count` bytes at the loaded address in the flash ('F') or the
    // EEPROM ('E'); nothing for another memory or a page that does not fit in it.
    std::optional<std::size_t> PageAddress(const DeviceState& device, char memory,
                                           std::size_t count) const;
    std::array<std::uint8_t, 3> Signature() const;
    // The device for a command, with its earlier changes saved; nothing after a store error,
    // which is logged.
    DeviceState* DeviceForRead();
    DeviceState* DeviceForWrite();

    DeviceSession& m_session;
    std::ostream& m_log;
    std::string m_pending;                            // the start of a frame not yet complete
    bool m_silent = false;                            // fault 'connect': nothing is answered
    FaultSettings m_faults;                           // as read at the last sync or session start
    unsigned m_address = 0;                           // the last loaded address, in words
    std::map<std::uint8_t, std::uint8_t> m_settable;  // parameters the host may set
};
