#pragma once
// Children whose owner no longer follows them: their output is read and dropped until it ends, so
// they run on undisturbed, and they are reaped when they end, so none is left as a zombie.

#include <sys/types.h>

namespace platform {

// Takes over a child process and, when stream is not -1, the stream of its output (which it closes).
void adoptChild(pid_t pid, int stream = -1);

// One pass over the adopted children; also run by a timer of the event loop while any is left.
void reapAdoptedChildren();

// How many adopted children are not reaped yet.
int adoptedChildCount();

} // namespace platform
