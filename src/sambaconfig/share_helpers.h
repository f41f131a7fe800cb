#pragma once
// How many helper threads share a walk over the shares with the calling thread (the loaded share
// list, the save's written entries): none for a few shares, where starting threads costs more than
// it saves, else up to three besides the caller.

#include <QtGlobal>

#include <algorithm>
#include <thread>

namespace sambaconfig {

inline int shareHelperCount(qsizetype shares)
{
    constexpr qsizetype kSharesForHelpers = 64;
    constexpr int kMostHelpers = 3;
    if (shares < kSharesForHelpers)
        return 0;
    return std::clamp(int(std::thread::hardware_concurrency()) - 1, 0, kMostHelpers);
}

} // namespace sambaconfig
