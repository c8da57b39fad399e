#pragma once

#include <chrono>
#include <ostream>
#include <string_view>

// Progress lines for a person, one per quarter of each phase of a run. The run's delay is
// spread over its phases, so a slow run shows where it is.
class Progress {
public:
    Progress(std::ostream& out, long delayMs, int phaseCount);

    void Phase(std::string_view label);
    // Waits out what is left of the delay, so the run takes at least that long.
    void Finish();

private:
    void SleepUntilStep(int step) const;

    std::ostream& m_out;
    std::chrono::steady_clock::time_point m_start;
    std::chrono::milliseconds m_delay;
    int m_totalSteps;
    int m_doneSteps = 0;
};
