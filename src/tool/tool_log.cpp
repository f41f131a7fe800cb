#include "tool_log.h"

#include "calling_user.h"
#include "toolbox/shown_text.h"

#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

namespace tool {

void logLine(const std::string& message)
{
    // Level code 1001 is the alert level of the program's log scale.
    syslog(LOG_USER | LOG_ALERT, "%s", message.c_str());

    const char* copy = std::getenv("VELMO_LOG");
    if (!copy || !*copy)
        return;
    // Never through a link, and only into a regular file of the asking user's or root's: a root
    // process appending to a path it is given must not reach another file (or a device, or a FIFO
    // that would block it).
    const int fd = ::open(copy, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)
        || (status.st_uid != 0 && status.st_uid != callingUser())) {
        ::close(fd);
        return;
    }
    // One write, so that lines of processes logging at the same time do not interleave.
    const std::string line = std::to_string(kToolLogLevel) + ' ' + toolbox::escapedText(message) + '\n';
    ssize_t ignored = ::write(fd, line.data(), line.size());
    (void)ignored;
    ::close(fd);
}

} // namespace tool
