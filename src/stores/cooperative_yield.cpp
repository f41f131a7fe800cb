#include "stores/cooperative_yield.h"

namespace stores {

void yieldToOtherThreads()
{
    // Nothing to switch to until the cooperative threads are available.
}

} // namespace stores
