/*
 * Walks from an open folder down a list of names, opening each name relative to the folder reached
 * so far and holding only that folder's descriptor. A folder has to pass ownerProblem before a
 * name inside it is opened, and the last one before it is handed out. A refusal returns a problem
 * text and no valid descriptor.
 */
#include "platform/checked_folder.h"

#include "platform/shown_text.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

// Closes the descriptor held so far, then takes over the other's through release(), so that one
// object alone closes it. Without the self check, a self-move would close the descriptor and keep
// its number.
Descriptor& Descriptor::operator=(Descriptor&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = other.release();
    }
    return *this;
}

Descriptor::~Descriptor()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

int Descriptor::release()
{
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

std::vector<std::string> stepsOf(const std::string& path)
{
    std::vector<std::string> steps;
    std::string step;
    for (const char c : path) {
        if (c == '/') {
            if (!step.empty())
                steps.push_back(step);
            step.clear();
        } else {
            step += c;
        }
    }
    if (!step.empty())
        steps.push_back(step);
    return steps;
}

namespace {

// Why no one may act in this folder on the caller's behalf, or nullptr.
const char* ownerProblem(int folder, uid_t caller, bool takesStickyRootFolder)
{
    struct stat status {};
    if (::fstat(folder, &status) != 0)
        return "cannot be examined";
    if (status.st_uid != 0 && status.st_uid != caller)
        return "is owned by another account";
    // Root's /tmp with mode 1777 passes when sticky folders are taken; a root folder with mode
    // 0775 is refused either way, for its group can write and it has no sticky bit.
    const bool stickyRootFolder = status.st_uid == 0 && (status.st_mode & S_ISVTX) != 0;
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0 && !(takesStickyRootFolder && stickyRootFolder))
        return "is writable by others than its owner";
    return nullptr;
}

// Why the step `name` of `folder` could not be opened as a folder, from what the name is.
std::string stepProblem(int folder, const std::string& name, int error)
{
    // Runs after the open has failed: `error` is that open's errno, passed in because fstatat may
    // overwrite errno.
    struct stat status {};
    if (::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? "is missing" : std::string("cannot be examined: ") + std::strerror(errno);
    if (S_ISLNK(status.st_mode))
        return "is a link";
    if (!S_ISDIR(status.st_mode))
        return "is not a folder";
    return std::string("cannot be opened: ") + std::strerror(error);
}

} // namespace

CheckedFolder openCheckedFolder(Descriptor folder, const std::string& startPath, const std::string& steps, uid_t caller,
                                bool takesStickyRootFolders)
{
    CheckedFolder checked;
    const std::vector<std::string> names = stepsOf(steps);
    std::string path = startPath;
    // The folder of the way at `step` in a refusal: the last is the folder itself, which the caller
    // names already.
    const auto named = [&](size_t step, const std::string& problem) {
        // For the steps "a/b", step 0 is the start, 1 is "a" and 2, equal to names.size(), is the
        // folder asked for.
        return step == names.size() ? "its folder " + problem
                                    : "the folder " + shownText(path.empty() ? "/" : path) + " on its way " + problem;
    };
    if (!folder.valid()) {
        checked.problem = named(0, std::string("cannot be opened: ") + std::strerror(errno));
        return checked;
    }
    for (size_t step = 0;; ++step) {
        if (const char* problem = ownerProblem(folder.get(), caller, takesStickyRootFolders)) {
            checked.problem = named(step, problem);
            return checked;
        }
        if (step == names.size()) {
            checked.folder = std::move(folder);
            return checked;
        }
        const std::string& name = names[step];
        path += '/' + name;
        // O_NOFOLLOW does not stop "..", which is no link and would lead back out of the folder
        // just checked.
        if (name == "." || name == "..") {
            checked.problem = named(step + 1, "is not a plain name");
            return checked;
        }
        Descriptor next(::openat(folder.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next.valid()) {
            checked.problem = named(step + 1, stepProblem(folder.get(), name, errno));
            return checked;
        }
        // The parent is closed only here, once the next folder is open and no longer needs it.
        folder = std::move(next);
    }
}

CheckedFolder openCheckedFolderOfMachine(const std::string& path, uid_t caller)
{
    if (path.empty() || path.front() != '/')
        return {Descriptor(), "it is not an absolute path"};
    // The empty start path makes the first step read "/var", not "//var". For "/" itself there are
    // no steps, and the root is checked and returned.
    return openCheckedFolder(Descriptor(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC)), "", path, caller, true);
}

} // namespace platform
