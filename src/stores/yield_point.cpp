#include "stores/yield_point.h"

#include "platform/cooperative_thread.h"

namespace stores {

void yieldPoint()
{
    using Clock = std::chrono::steady_clock;
    static Clock::time_point lastHandOver = Clock::now();
    if (Clock::now() - lastHandOver < kYieldTimeSlice)
        return;
    platform::yieldToOthers();
    lastHandOver = Clock::now();
}

} // namespace stores
