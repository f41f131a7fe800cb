#include "platform/log_copy.h"

#include "platform/shown_text.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Why the file described by `status` must not take the caller's log lines, or nullptr.
const char* fileProblem(const struct stat& status, uid_t caller)
{
    if (S_ISLNK(status.st_mode))
        return "it is a link";
    if (S_ISFIFO(status.st_mode))
        return "it is a FIFO";
    if (!S_ISREG(status.st_mode))
        return "it is not a regular file";
    if (status.st_uid != 0 && status.st_uid != caller)
        return "it is owned by another account";
    if (status.st_nlink != 1)
        return "it has more than one name";
    return nullptr;
}

} // namespace

std::string openLogCopy(const std::string& path, uid_t caller, Descriptor& file)
{
    if (path.empty() || path.front() != '/')
        return "it is not an absolute path";
    const size_t slash = path.rfind('/');
    const std::string name = path.substr(slash + 1);
    if (name.empty() || name == "." || name == "..")
        return "it names no file";
    const CheckedFolder folder = openCheckedFolderOfMachine(slash == 0 ? "/" : path.substr(0, slash), caller);
    if (!folder.folder.valid())
        return folder.problem;

    const int flags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    // What the name is, looked at before anything is opened: opening a device or a FIFO can act
    // (a FIFO without a reader would block), and the open's own errors hide the real reason (a link
    // or another account's file in a sticky folder can read "Permission denied", a FIFO "No such
    // device or address"). In a folder
    // checked as above, no other account can replace a name of the caller's or root's once looked
    // at; a missing name is made with O_EXCL, so what another account puts there first is looked at
    // again.
    for (int attempt = 0; attempt < 2 && !file.valid(); ++attempt) {
        struct stat status {};
        if (::fstatat(folder.folder.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) {
            if (const char* problem = fileProblem(status, caller))
                return problem;
            file = Descriptor(::openat(folder.folder.get(), name.c_str(), flags));
        } else if (errno == ENOENT) {
            file = Descriptor(::openat(folder.folder.get(), name.c_str(), flags | O_CREAT | O_EXCL, 0644));
            if (!file.valid() && errno == EEXIST)
                continue;
        }
        if (!file.valid())
            return errno == ELOOP ? "it is a link" : std::strerror(errno);
    }
    if (!file.valid())
        return "it changed while it was opened";
    // What was opened is what is written: checked again through its descriptor.
    struct stat opened {};
    if (::fstat(file.get(), &opened) != 0) {
        file = Descriptor();
        return std::strerror(errno);
    }
    if (const char* problem = fileProblem(opened, caller)) {
        file = Descriptor();
        return problem;
    }
    return {};
}

void appendToLogCopy(const std::string& path, const std::string& line, uid_t caller)
{
    Descriptor file;
    if (const std::string problem = openLogCopy(path, caller, file); !problem.empty()) {
        static bool told = false;
        if (!told) {
            const std::string message = "The log copy " + shownText(path) + " is not written: " + problem + '\n';
            for (size_t written = 0; written < message.size();) {
                const ssize_t n = ::write(STDERR_FILENO, message.data() + written, message.size() - written);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    break;
                written += size_t(n);
            }
        }
        told = true;
        return;
    }
    ssize_t ignored = ::write(file.get(), line.data(), line.size());
    (void)ignored;
}

} // namespace platform
