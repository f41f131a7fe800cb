// What /proc tells about a process: enough to know that a recorded pid is still the same live process.
#pragma once

#include <sys/types.h>

#include <string>

namespace standins {

// The process's start time in clock ticks since boot; 0 when it does not exist or has already ended
// (a zombie counts as ended).
unsigned long long processStartTime(pid_t pid);

// A recorded process identity: the pid and the start time it had when it was recorded.
bool sameLiveProcess(pid_t pid, unsigned long long startTime);

// The parent pid of a live process; 0 when there is none.
pid_t parentOf(pid_t pid);

}  // namespace standins
