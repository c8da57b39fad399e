/*
 * Spreads a run's delay evenly over its progress lines: each phase prints four percentages, and
 * the k-th line of the run waits until k/total of the delay has passed since construction.
 */
#include "Progress.h"

#include <algorithm>
#include <thread>

namespace {
constexpr int kStepsPerPhase = 4;
}

Progress::Progress(std::ostream& out, long delayMs, int phaseCount)
    : m_out(out),
      m_start(std::chrono::steady_clock::now()),
      m_delay(delayMs),
      m_totalSteps(phaseCount * kStepsPerPhase) {}

void Progress::Phase(std::string_view label) {
    for (int quarter = 1; quarter <= kStepsPerPhase; ++quarter) {
        SleepUntilStep(++m_doneSteps);
        m_out << label << ": " << quarter * 100 / kStepsPerPhase << "%" << std::endl;
    }
}

void Progress::Finish() { std::this_thread::sleep_until(m_start + m_delay); }

void Progress::SleepUntilStep(int step) const {
    if (m_totalSteps <= 0 || m_delay.count() == 0) return;
    // With 1000 ms over two phases, step 3 of 8 waits until 375 ms; min keeps any steps beyond the
    // total at the deadline.
    std::this_thread::sleep_until(m_start + m_delay * std::min(step, m_totalSteps) / m_totalSteps);
}
