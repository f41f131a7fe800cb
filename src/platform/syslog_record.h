#pragma once
// What Velmo and its privileged tool hand to syslog(3): each message escaped as a line of the log copy
// is (platform/shown_text.h), so that a record is one line and nothing in it works on the terminal or
// the viewer that shows the log, or reorders the text around it. Plain C++ over POSIX.

#include <string>

namespace platform {

// Hands `message`, escaped, to syslog at `priority` (a facility and a level, as syslog(3) takes them).
void sendToSyslog(int priority, const std::string& message);

} // namespace platform
