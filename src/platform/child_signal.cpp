/*
 * Sets and queries the process-wide SIGCHLD disposition through sigaction.
 */
#include "platform/child_signal.h"

#include <csignal>

namespace platform {

void restoreDefaultChildSignal()
{
    struct sigaction standard{};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    ::sigaction(SIGCHLD, &standard, nullptr);
}

bool kernelReapsChildren()
{
    struct sigaction now{};
    // If the disposition cannot be read, the answer is the cautious yes.
    if (::sigaction(SIGCHLD, nullptr, &now) != 0)
        return true;
    return now.sa_handler == SIG_IGN || (now.sa_flags & SA_NOCLDWAIT) != 0;
}

} // namespace platform
