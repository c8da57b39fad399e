#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "DeviceSession.h"
#include "IspTarget.h"
#include "SerialProtocol.h"

// The STK500 programmer, firmware version 1, as avrdude's "stk500v1" speaks to it: bytes in,
// reply bytes out, over the simulated controller. The device store is held from the first
// command that needs the device to the end of the session: leaving programming mode, or an
// idle line. A fault 'connect' keeps the programmer silent; a fault 'chip' shows another
// controller's signature.
class Stk500Protocol : public SerialProtocol {
public:
    // Problems with the device store go to `log`; `timing` is what writes cost.
    Stk500Protocol(DeviceSession& session, std::ostream& log, const WriteTiming& timing = {});

    std::string Receive(std::string_view bytes) override;
    bool Busy() const override { return !m_pending.empty() || m_target.SessionOpen(); }
    bool Idle() override;

private:
    void Handle(std::string_view frame, std::string& reply);
    void Sync(std::string& reply);
    void GetParameter(std::uint8_t parameter, std::string& reply) const;
    void SetParameter(std::uint8_t parameter, std::uint8_t value, std::string& reply);
    void EnterProgramming(std::string& reply);
    void LeaveProgramming(std::string& reply);
    void Universal(std::string_view frame, std::string& reply);
    void WritePage(std::string_view frame, std::string& reply);
    void ReadPage(std::string_view frame, std::string& reply);
    void Signature(std::string& reply);

    IspTarget m_target;
    std::string m_pending;                            // the start of a frame not yet complete
    bool m_silent = false;                            // fault 'connect': nothing is answered
    std::map<std::uint8_t, std::uint8_t> m_settable;  // parameters the host may set
};
