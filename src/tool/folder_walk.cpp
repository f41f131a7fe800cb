#include "folder_walk.h"

#include "calling_user.h"
#include "host_root.h"
#include "platform/shown_text.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tool {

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

// Why root must not act in this folder, or nullptr.
const char* ownerProblem(int folder, bool takesStickyRootFolder)
{
    struct stat status {};
    if (::fstat(folder, &status) != 0)
        return "cannot be examined";
    if (status.st_uid != 0 && status.st_uid != callingUser())
        return "is owned by another account";
    const bool stickyRootFolder = status.st_uid == 0 && (status.st_mode & S_ISVTX) != 0;
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0 && !(takesStickyRootFolder && stickyRootFolder))
        return "is writable by others than its owner";
    return nullptr;
}

// The walk of the checked openings from `folder` (shown as `path`) down `steps`.
CheckedFolder checkedWalk(Descriptor folder, std::string path, const std::string& steps, bool takesStickyRootFolders)
{
    CheckedFolder checked;
    const std::vector<std::string> names = stepsOf(steps);
    for (size_t step = 0; folder.valid(); ++step) {
        if (const char* problem = ownerProblem(folder.get(), takesStickyRootFolders)) {
            checked.problem = step == names.size() ? std::string("its folder ") + problem
                                                   : "the folder " + platform::shownText(path.empty() ? "/" : path)
                                                         + " on its way " + problem;
            return checked;
        }
        if (step == names.size()) {
            checked.folder = std::move(folder);
            return checked;
        }
        if (names[step] == "." || names[step] == "..")
            break;
        path += '/' + names[step];
        folder = Descriptor(
            ::openat(folder.get(), names[step].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }
    checked.problem = "its folder is missing or a link is on its way";
    return checked;
}

} // namespace

Descriptor openHostRoot()
{
    const std::string root = hostRoot();
    return Descriptor(::open(root.empty() ? "/" : root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

Descriptor openFolderAt(int base, const std::string& steps)
{
    Descriptor folder(::fcntl(base, F_DUPFD_CLOEXEC, 0));
    for (const std::string& step : stepsOf(steps)) {
        if (!folder.valid())
            break;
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
    return checkedWalk(openHostRoot(), hostRoot(), steps, false);
}

CheckedFolder openCheckedFolderOfMachine(const std::string& path)
{
    if (path.empty() || path.front() != '/')
        return {Descriptor(), "it is not an absolute path"};
    return checkedWalk(Descriptor(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC)), "", path, true);
}

} // namespace tool
