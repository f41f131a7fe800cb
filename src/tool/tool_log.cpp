#include "tool_log.h"

#include "calling_user.h"
#include "folder_walk.h"
#include "output_relay.h"
#include "platform/shown_text.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

namespace tool {

namespace {

// The log copy opened for appending, or why it must not be written. As root it is reached by the
// checked walk, so that no link and no folder another account can change on the way leads root's
// write elsewhere (fs.protected_symlinks guards only sticky folders, and may be off); and only a
// regular file of the asking user's or root's with one name is written, never a device or a FIFO
// that would block. Without root's rights the tool writes only where its user may anyway.
std::string openCopy(const std::string& path, Descriptor& file)
{
    const int flags = O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    if (::geteuid() != 0) {
        file = Descriptor(::open(path.c_str(), flags, 0644));
    } else {
        const size_t slash = path.rfind('/');
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        if (name.empty() || name == "." || name == "..")
            return "it names no file";
        const CheckedFolder folder
            = openCheckedFolderOfMachine(slash == 0 ? "/" : slash == std::string::npos ? "" : path.substr(0, slash));
        if (!folder.folder.valid())
            return folder.problem;
        file = Descriptor(::openat(folder.folder.get(), name.c_str(), flags, 0644));
    }
    if (!file.valid())
        return errno == ELOOP ? "it is a link" : std::strerror(errno);
    struct stat status {};
    if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return "it is not a regular file";
    if (status.st_uid != 0 && status.st_uid != callingUser())
        return "it is owned by another account";
    if (status.st_nlink != 1)
        return "it has more than one name";
    return {};
}

} // namespace

void logLine(const std::string& message)
{
    // Level code 1001 is the alert level of the program's log scale.
    syslog(LOG_USER | LOG_ALERT, "%s", message.c_str());

    const char* copy = std::getenv("VELMO_LOG");
    if (!copy || !*copy)
        return;
    Descriptor file;
    if (const std::string problem = openCopy(copy, file); !problem.empty()) {
        // Told once; the command runs on without its copy.
        static bool told = false;
        if (!told)
            writeAll(STDERR_FILENO, "The log copy " + platform::shownText(copy) + " is not written: " + problem + '\n');
        told = true;
        return;
    }
    // One write, so that lines of processes logging at the same time do not interleave.
    const std::string line = std::to_string(kToolLogLevel) + ' ' + platform::escapedText(message) + '\n';
    ssize_t ignored = ::write(file.get(), line.data(), line.size());
    (void)ignored;
}

} // namespace tool
