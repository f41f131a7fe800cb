/*
 * Turns the time since boot into a wrapping count of 60 a second, unless a test has pinned the
 * value.
 */
#include "platform/ticks.h"

#include <ctime>

namespace platform {

namespace {
std::optional<std::int32_t> g_pinned;
}

std::int32_t ticks()
{
    if (g_pinned)
        return *g_pinned;
    timespec now {};
    // This clock also counts the time the system spends suspended, unlike CLOCK_MONOTONIC.
    clock_gettime(CLOCK_BOOTTIME, &now);
    // Multiplying before dividing keeps the part of a second: 2.5 s gives 120 + 30 = 150.
    const std::int64_t count = std::int64_t(now.tv_sec) * kTicksPerSecond + std::int64_t(now.tv_nsec) * kTicksPerSecond / 1'000'000'000;
    return wrapTicks(count);
}

void setTicksForTesting(std::optional<std::int32_t> pinned)
{
    g_pinned = pinned;
}

} // namespace platform
