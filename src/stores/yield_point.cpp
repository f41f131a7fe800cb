#include "stores/yield_point.h"

#include "platform/cooperative_thread.h"

namespace stores {

void yieldPoint()
{
    // Reading the clock costs about as much as a pass of the loops that call this, so it is read
    // only every few passes; a few passes take microseconds, far less than the time slice.
    static int passesUntilClockReading = 0;
    if (--passesUntilClockReading > 0)
        return;
    passesUntilClockReading = kPassesPerClockReading;

    using Clock = std::chrono::steady_clock;
    static Clock::time_point lastHandOver = Clock::now();
    if (Clock::now() - lastHandOver < kYieldTimeSlice)
        return;
    platform::yieldToOthers();
    lastHandOver = Clock::now();
}

} // namespace stores
