#pragma once

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <string_view>

#include "DeviceSession.h"
#include "IspTarget.h"
#include "SerialProtocol.h"

// The SCK of an STK500 for the duration parameter that avrdude's -B sets, as avrdude 7.1
// converts between them (the STK500's 7.3728 MHz crystal): 0 is 1.8432 MHz, 1 460.8 kHz,
// 2 115.2 kHz, 3 57.6 kHz, and from 4 on 7.3728 MHz / (24 * (duration + 10/12)).
long Stk500v2SckHz(std::uint8_t duration);

// The STK500 programmer, firmware version 2, as avrdude's "stk500v2" speaks to it: messages
// framed as 0x1B, a sequence number, the body's size, 0x0E, the body and an XOR checksum; the
// ISP commands over the simulated controller, whose answers depend on the SCK the host sets.
// The device store is held from entering programming mode to leaving it, or to an idle line.
// A fault 'connect' keeps the programmer silent; a fault 'chip' shows another controller's
// signature.
class Stk500v2Protocol : public SerialProtocol {
public:
    // Problems with the device store go to `log`; `timing` is what writes cost.
    Stk500v2Protocol(DeviceSession& session, std::ostream& log, const WriteTiming& timing = {});

    std::string Receive(std::string_view bytes) override;
    bool Busy() const override { return !m_pending.empty() || m_target.SessionOpen(); }
    bool Idle() override;

private:
    // The reply body to one message body.
    std::string Handle(std::string_view body);
    std::string SignOn();
    std::string GetParameter(std::uint8_t parameter) const;
    std::string SetParameter(std::uint8_t parameter, std::uint8_t value);
    std::string EnterProgramming();
    std::string SpiMulti(std::string_view body);
    std::string ReadByte(std::string_view body);
    std::string WriteByte(std::string_view body);
    std::string WritePage(std::string_view body, IspTarget::Memory memory);
    std::string ReadPage(std::string_view body, IspTarget::Memory memory);

    IspTarget m_target;
    std::string m_pending;                            // the start of a message not yet complete
    bool m_silent = false;                            // fault 'connect': nothing is answered
    std::map<std::uint8_t, std::uint8_t> m_settable;  // parameters the host may set
};
