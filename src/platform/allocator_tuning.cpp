/*
 * Sets three glibc malloc parameters, which also turns off glibc's dynamic adjustment of the mmap
 * threshold.
 */
#include "platform/allocator_tuning.h"

#include <malloc.h>

namespace platform {

void tuneAllocator()
{
    constexpr int kMegabyte = 1024 * 1024;
    ::mallopt(M_MMAP_THRESHOLD, 32 * kMegabyte);
    ::mallopt(M_TRIM_THRESHOLD, 64 * kMegabyte);
    ::mallopt(M_TOP_PAD, 8 * kMegabyte);
}

} // namespace platform
