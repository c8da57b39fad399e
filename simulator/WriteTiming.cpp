/*
 * Sleeps the calling thread for `count` equal delays, doing nothing when either is zero.
 */
#include "WriteTiming.h"

#include <thread>

void WriteTiming::Spend(std::chrono::nanoseconds each, std::size_t count) {
    if (each.count() == 0 || count == 0) return;
    std::this_thread::sleep_for(each * static_cast<long long>(count));
}
