#pragma once
// The yield point that the stores' loops pass after every line or key they handle.
//
// Handing control to the other cooperative threads and the event loop costs about a microsecond,
// more than reading a line does, so a 20,000-line testparm output would spend most of its load
// yielding. The yield point therefore hands control over only when a time slice has passed since
// the last hand-over, as a time-sliced thread scheduler does: the user interface stays responsive
// and the other threads run while a long text is read. The clock itself is read once every
// kPassesPerClockReading passes.

#include <chrono>

namespace stores {

inline constexpr std::chrono::milliseconds kYieldTimeSlice{4};
inline constexpr int kPassesPerClockReading = 16;

// Does nothing on any thread but the one that runs main().
void yieldPoint();

} // namespace stores
