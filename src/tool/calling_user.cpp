#include "calling_user.h"

#include <cerrno>
#include <cstdlib>
#include <unistd.h>

namespace tool {

namespace {

uid_t g_callingUser = 0;

} // namespace

void rememberCallingUser()
{
    g_callingUser = ::getuid();
    // SUDO_UID is sudo's word only when root started the tool: a program started by another account
    // could set it to anything.
    if (g_callingUser != 0)
        return;
    const char* sudoUid = std::getenv("SUDO_UID");
    if (!sudoUid || !*sudoUid)
        return;
    char* end = nullptr;
    errno = 0;
    const unsigned long value = std::strtoul(sudoUid, &end, 10);
    if (errno == 0 && end && *end == '\0' && sudoUid[0] >= '0' && sudoUid[0] <= '9' && value < 0xffffffffUL)
        g_callingUser = static_cast<uid_t>(value);
}

uid_t callingUser()
{
    return g_callingUser;
}

} // namespace tool
