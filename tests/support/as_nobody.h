#pragma once
// Acting as another account in a test that runs as root: the kernel's overflow account, `nobody`, so
// that no account is made.

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace test_support {

inline constexpr uid_t kNobody = 65534;

// Drops to `nobody` for good; false when the kernel refused.
inline bool becomeNobody()
{
    return ::setgroups(0, nullptr) == 0 && ::setresgid(kNobody, kNobody, kNobody) == 0
        && ::setresuid(kNobody, kNobody, kNobody) == 0;
}

// Runs `act` in a child as `nobody`; true when it succeeded there.
template <typename Act>
bool asNobody(const Act& act)
{
    const pid_t child = ::fork();
    if (child == 0) {
        if (!becomeNobody())
            ::_exit(2);
        ::_exit(act() ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace test_support
