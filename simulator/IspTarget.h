#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <vector>

#include "DeviceSession.h"
#include "FaultSettings.h"
#include "WriteTiming.h"

// The simulated controller on an STK500's ISP socket, as both of its firmwares reach it: the
// programmer's SCK against the clock the controller's fuses select, the armed faults, the
// loaded address and the page logic. While SCK is not below a quarter of the controller's clock
// (or the controller has no clock) the chip takes nothing and shifts out garbage, as on
// hardware. Every write is saved before it is acknowledged, so a programmer killed mid-write
// leaves the pages it wrote, and each write takes the time `timing` gives it. Problems with the
// device store go to `log`.
class IspTarget {
public:
    enum class Memory { Flash, Eeprom };
    // How a command went: done; refused by the chip or the programmer (a page outside the
    // memory, an instruction the chip does not carry out); or the device store failed.
    enum class Outcome { Done, Refused, NoDevice };

    IspTarget(DeviceSession& session, std::ostream& log, long sckHz, const WriteTiming& timing)
        : m_session(session), m_log(log), m_sckHz(sckHz), m_timing(timing) {}

    void SetSckHz(long hz) { m_sckHz = hz; }
    // Reads the armed faults, as a programmer does when the host connects or enters
    // programming mode; false when the programmer stays silent ('fault connect', or faults
    // that cannot be read).
    bool Connect();
    // Takes the device for a programming session; NoDevice when the store fails.
    Outcome Open();
    // Whether the chip answers programming enable (its echo of 0x53) at the current SCK.
    bool Synchronised();
    // Gives the store back with the changes saved; false when they could not be.
    bool EndSession();
    bool SessionOpen() const { return m_session.Open(); }

    std::array<std::uint8_t, 3> Signature();
    // One four-byte serial programming instruction: the four bytes the chip shifts out while
    // it is sent (the previous byte echoed, the result last).
    struct Shifted {
        Outcome outcome;
        std::array<std::uint8_t, 4> out{};
    };
    Shifted Instruction(const std::array<std::uint8_t, 4>& instruction);
    Outcome ChipErase();

    // The address for the next page: flash in words, the EEPROM in bytes. Each page moves it
    // on past the page, as the programmer's firmware does.
    void LoadAddress(std::uint32_t address) { m_address = address; }
    Outcome WritePage(Memory memory, std::span<const std::uint8_t> bytes);
    Outcome ReadPage(Memory memory, std::size_t count, std::vector<std::uint8_t>& bytes);

private:
    // What the chip shifts out while it cannot follow SCK: 0x00 when it samples too late,
    // 0xFF (MISO pulled high) when it has no clock; nothing while it answers.
    std::optional<std::uint8_t> Garbage(const DeviceState& device) const;
    // The byte address of `count` bytes at the loaded address; nothing outside the memory.
    std::optional<std::size_t> PageAddress(const DeviceState& device, Memory memory,
                                           std::size_t count) const;
    void Advance(Memory memory, std::size_t count);
    DeviceState* Device();
    // Saves a change; false (logged) when the store fails.
    bool Saved();

    DeviceSession& m_session;
    std::ostream& m_log;
    long m_sckHz;
    WriteTiming m_timing;
    FaultSettings m_faults;  // as read at the last connect or session start
    std::uint32_t m_address = 0;
};
