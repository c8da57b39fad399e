#pragma once

#include <chrono>
#include <cstddef>

// How long the simulated STK500 and its controller take for what costs time on hardware: the
// controller's self-timed writes and the serial line's bytes. All zero by default, so tests run
// at full speed; kDatasheetTiming gives a benchmark the time a real controller would cost.
struct WriteTiming {
    std::chrono::microseconds flashPage{0};
    std::chrono::microseconds eepromByte{0};
    std::chrono::microseconds chipErase{0};
    std::chrono::microseconds fuseByte{0};  // a fuse or the lock byte
    std::chrono::nanoseconds lineByte{0};   // one byte on the serial line, either way

    // Waits `count` times `each`; returns at once for zero.
    static void Spend(std::chrono::nanoseconds each, std::size_t count);
};

// The ATmega128 data sheet's maximum write times, and 115200 baud with 10 bits a byte (start,
// 8 data, stop).
inline constexpr WriteTiming kDatasheetTiming{
    .flashPage = std::chrono::microseconds(4500),
    .eepromByte = std::chrono::microseconds(9000),
    .chipErase = std::chrono::microseconds(9000),
    .fuseByte = std::chrono::microseconds(4500),
    .lineByte = std::chrono::nanoseconds(10 * 1'000'000'000LL / 115200),
};
