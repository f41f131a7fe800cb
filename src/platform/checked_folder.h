#pragma once
// Reaching a folder without following any link, and checking on the way that no other account can
// change it. Every step is opened relative to the folder before it with O_DIRECTORY|O_NOFOLLOW, so a
// link put anywhere on the way (by another account, or between a check and its use) makes the walk
// fail instead of leading elsewhere, and what is done through the descriptor it gives stays in the
// folder checked whatever is renamed later. Plain C++ over POSIX, shared by Velmo and its tool.

#include <string>
#include <vector>

#include <sys/types.h>

namespace platform {

// A descriptor that closes itself.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : m_fd(fd) {}
    Descriptor(Descriptor&& other) noexcept : m_fd(other.release()) {}
    Descriptor& operator=(Descriptor&& other) noexcept;
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor();

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    int release();

private:
    int m_fd = -1;
};

// "/a/b/c" -> {"a", "b", "c"}; empty steps are dropped.
std::vector<std::string> stepsOf(const std::string& path);

// A folder to act in, or why not.
struct CheckedFolder {
    Descriptor folder;
    std::string problem;
};

// The folder `steps` below `start` (shown as `startPath` in a refusal, "" for "/"), every folder of
// the way (`start` and the folder itself included) belonging to root or to `caller` and writable by
// nobody else: no other account can then swap a folder of the way. A folder others can write is taken
// only when `takesStickyRootFolders` and it is root's and sticky (as /tmp): there no other account can
// rename or remove an entry that is not its own. A refusal names the folder and its fault ("the
// folder \"/var/x\" on its way is owned by another account", "its folder is a link").
CheckedFolder openCheckedFolder(Descriptor start, const std::string& startPath, const std::string& steps, uid_t caller,
                                bool takesStickyRootFolders);

// The folder of this machine at the absolute `path`, walked from "/" as above, sticky folders of
// root's taken.
CheckedFolder openCheckedFolderOfMachine(const std::string& path, uid_t caller);

} // namespace platform
