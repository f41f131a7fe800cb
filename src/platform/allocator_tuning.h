#pragma once
// How the program's memory allocator treats large blocks and freed memory.

namespace platform {

// Called at the start of main(), before any thread starts. Large texts (testparm's output for a big
// smb.conf is some 700 kB once decoded, and a reading copies it several times) come from the heap
// instead of a mapping of their own each, and the heap grows in large steps and keeps what is freed:
// on a virtual machine every page mapped anew costs a fault of several microseconds on first touch,
// more than copying the page does. Memory is returned to the system once 64 MB lie free at the
// heap's top.
void tuneAllocator();

} // namespace platform
