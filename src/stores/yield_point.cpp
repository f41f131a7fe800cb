#include "stores/yield_point.h"

#include "platform/cooperative_thread.h"

#include <thread>

namespace stores {

namespace {

// Set while the program starts, on the thread that runs main(): the cooperative threads and the
// event loop live there.
const std::thread::id g_mainThread = std::this_thread::get_id();

} // namespace

void yieldPoint()
{
    // A store read on a thread of its own has nobody to hand control to.
    if (std::this_thread::get_id() != g_mainThread)
        return;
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
