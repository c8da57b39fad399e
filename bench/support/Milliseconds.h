/*
 * Converts steady-clock durations to fractional milliseconds for the benchmark reports.
 */
#pragma once

#include <chrono>

using BenchClock = std::chrono::steady_clock;

inline double Milliseconds(BenchClock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}
