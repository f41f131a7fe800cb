#pragma once
// The account on whose behalf the tool runs: the user sudo names (SUDO_UID) when sudo started the tool,
// else the real user (root when Velmo itself runs as root). Files the tool takes from that user's own
// places (Velmo's temporary files) must belong to this account.

#include <sys/types.h>

namespace tool {

// Call once at the start, before the tool makes itself root: the real user is lost after setuid.
void rememberCallingUser();

uid_t callingUser();

} // namespace tool
