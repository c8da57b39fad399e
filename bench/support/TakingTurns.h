#pragma once

#include <functional>
#include <optional>

#include "Milliseconds.h"

// The mean time of a round of each side, in milliseconds.
struct TurnTimes {
    double first;
    double second;
};

// Times `rounds` rounds of two sides of a comparison that take turns, so other work on the
// machine slows both alike. Nothing when a round of either side fails (returns false).
inline std::optional<TurnTimes> TimeInTurns(int rounds, const std::function<bool()>& first,
                                            const std::function<bool()>& second) {
    BenchClock::duration firstTotal{}, secondTotal{};
    for (int round = 0; round < rounds; ++round) {
        const auto start = BenchClock::now();
        const bool firstDone = first();
        const auto middle = BenchClock::now();
        const bool secondDone = second();
        const auto end = BenchClock::now();
        if (!firstDone || !secondDone) return std::nullopt;
        firstTotal += middle - start;
        secondTotal += end - middle;
    }
    return TurnTimes{Milliseconds(firstTotal) / rounds, Milliseconds(secondTotal) / rounds};
}
