#include "tool_log.h"

#include "calling_user.h"
#include "platform/log_copy.h"
#include "platform/shown_text.h"
#include "platform/syslog_record.h"

#include <cstdlib>
#include <syslog.h>

namespace tool {

void logLine(const std::string& message)
{
    // Level code 1001 is the alert level of the program's log scale.
    platform::sendToSyslog(LOG_USER | LOG_ALERT, message);

    const char* copy = std::getenv("VELMO_LOG");
    if (!copy || !*copy)
        return;
    // Opened as Velmo opens its own copy, for the calling user: as root, no link and no folder
    // another account can change leads root's write elsewhere (fs.protected_symlinks guards only
    // sticky folders, and may be off).
    platform::appendToLogCopy(copy, std::to_string(kToolLogLevel) + ' ' + platform::escapedText(message) + '\n',
                              callingUser());
}

} // namespace tool
