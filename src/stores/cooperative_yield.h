#pragma once
// The stores' loops end each pass here, so that other cooperative threads may run while a long
// configuration text is read or written.

namespace stores {

void yieldToOtherThreads();

} // namespace stores
