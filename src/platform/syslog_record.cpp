/*
 * Escapes a message and writes it to syslog behind a fixed "%s", so that a percent sign in it
 * stays text.
 */
#include "platform/syslog_record.h"

#include "platform/shown_text.h"

#include <syslog.h>

namespace platform {

void sendToSyslog(int priority, const std::string& message)
{
    syslog(priority, "%s", escapedText(message).c_str());
}

} // namespace platform
