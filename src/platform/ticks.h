#pragma once
// The tick counter: 60 ticks a second since the system started, as a signed 32-bit value that wraps
// around after about 414 days. The wrap is explicit two's-complement arithmetic, never an overflow.

#include <cstdint>
#include <optional>

namespace platform {

inline constexpr int kTicksPerSecond = 60;

// Ticks since the system started, wrapped into 32 bits.
std::int32_t ticks();

// Any count of ticks wrapped into the signed 32-bit range, as the counter does.
constexpr std::int32_t wrapTicks(std::int64_t count)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(count)));
}

// later - earlier, correct across one wrap of the counter.
constexpr std::int32_t ticksBetween(std::int32_t earlier, std::int32_t later)
{
    return wrapTicks(std::int64_t(later) - std::int64_t(earlier));
}

// Tests pin the counter to a value (for example just before the wrap); nullopt restores the clock.
void setTicksForTesting(std::optional<std::int32_t> pinned);

} // namespace platform
