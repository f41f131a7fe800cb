#pragma once
// Opening folders and files below the host root without following any link. Every step is opened
// relative to the folder before it with O_NOFOLLOW, so a link put anywhere on the way (by another
// account, or between a check and its use) makes the open fail instead of leading elsewhere. Only the
// host root itself is taken as it is: it is the tool's own configuration, not a path a user gives.

#include <string>
#include <vector>

namespace tool {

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

// The host root folder (VELMO_ROOT, else "/").
Descriptor openHostRoot();

// The folder `steps` (a Mac path such as "/opt/local/etc/samba3") below `base`, each step a real
// folder, not a link. Invalid with errno set when any step fails.
Descriptor openFolderAt(int base, const std::string& steps);

// The same below the host root.
Descriptor openFolderBelowRoot(const std::string& steps);

// A folder root acts in, or why it must not.
struct CheckedFolder {
    Descriptor folder;
    std::string problem;
};

// The folder `steps` below the host root, reached as openFolderAt does, with every folder of the way
// (the host root and the folder itself included) belonging to root or to the calling user (a host
// root that user laid out: either may change its files anyway) and writable by nobody else. So no
// other account can swap a folder of the way between this walk and root's act, and an act done
// through the descriptor stays in the folder checked whatever is swapped later.
CheckedFolder openCheckedFolderBelowRoot(const std::string& steps);

// The same for a folder of this machine named by an absolute path (not below the host root), walked
// from "/". A folder that others can write is taken on the way only when it is root's and sticky (as
// /tmp): there no other account can rename or remove an entry that is not its own.
CheckedFolder openCheckedFolderOfMachine(const std::string& path);

} // namespace tool
