/*
 * Turns a text of steps into a folder descriptor by opening each step relative to the one before
 * it. The plain walk is done here; the checked one starts from the same host root but is left to
 * the platform, which gets the calling user to compare owners with.
 */
#include "folder_walk.h"

#include "calling_user.h"
#include "host_root.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace tool {

Descriptor openHostRoot()
{
    const std::string root = hostRoot();
    return Descriptor(::open(root.empty() ? "/" : root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

Descriptor openFolderAt(int base, const std::string& steps)
{
    // The walk starts on a duplicate, so the caller keeps its own base and the result outlives it.
    Descriptor folder(::fcntl(base, F_DUPFD_CLOEXEC, 0));
    for (const std::string& step : stepsOf(steps)) {
        if (!folder.valid())
            break;
        // O_NOFOLLOW does not stop "..", which is a real folder and would lead back above base.
        if (step == "." || step == "..") {
            errno = EINVAL;
            return Descriptor();
        }
        folder = Descriptor(::openat(folder.get(), step.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }
    return folder;
}

Descriptor openFolderBelowRoot(const std::string& steps)
{
    const Descriptor root = openHostRoot();
    if (!root.valid())
        return Descriptor();
    return openFolderAt(root.get(), steps);
}

CheckedFolder openCheckedFolderBelowRoot(const std::string& steps)
{
    return platform::openCheckedFolder(openHostRoot(), hostRoot(), steps, callingUser(), false);
}

} // namespace tool
