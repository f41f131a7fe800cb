/*
 * Takes a package path apart, checks the volume it names and gives back a path that goes through
 * the volume's open descriptor. The text of the path is checked first, then the folders, then the
 * entry itself, and the first failure returns a refusal with no descriptor. The caller must keep
 * the result alive until the installer has started, since the held path is only good while that
 * descriptor is open.
 */
#include "installer_package.h"

#include "host_root.h"
#include "platform/shown_text.h"
#include "test_seam.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace tool {

namespace {

const char* const kVolumes = "/Volumes";

bool endsWith(const std::string& text, const std::string& suffix)
{
    // The strict comparison refuses a name that is nothing but the suffix, such as ".pkg".
    return text.size() > suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

InstallerPackage refused(const std::string& path, const std::string& why)
{
    InstallerPackage package;
    package.refusal = "install refuses " + platform::shownText(path) + ": " + why;
    return package;
}

} // namespace

InstallerPackage openInstallerPackage(const std::string& path)
{
    const std::string volumes = hostRoot() + kVolumes + '/';
    const char* const notOnVolume = "not an installer package on an attached volume";
    if (path.compare(0, volumes.size(), volumes) != 0)
        return refused(path, notOnVolume);
    // With no host root, "/Volumes/Disk/Tool.pkg" leaves "Disk/Tool.pkg" here, split into volume
    // "Disk" and name "Tool.pkg"; "Disk/a/Tool.pkg" is refused for the second slash.
    const std::string below = path.substr(volumes.size());
    const size_t slash = below.find('/');
    if (slash == std::string::npos)
        return refused(path, notOnVolume);
    const std::string volume = below.substr(0, slash), name = below.substr(slash + 1);
    if (volume.empty() || volume == "." || volume == ".." || name.find('/') != std::string::npos
        || !(endsWith(name, ".mpkg") || endsWith(name, ".pkg")))
        return refused(path, notOnVolume);

    CheckedFolder checked = openCheckedFolderBelowRoot(std::string(kVolumes) + '/' + volume);
    if (!checked.problem.empty())
        return refused(path, checked.problem);
    struct stat status {};
    if (::fstatat(checked.folder.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 || S_ISLNK(status.st_mode))
        return refused(path, "the package is missing or a link");
    // The installer inherits the volume's descriptor: it alone leads to the package from now on.
    if (::fcntl(checked.folder.get(), F_SETFD, 0) != 0)
        return refused(path, "its volume cannot be handed to the installer");
    testSeam("install-volume-checked");
    // The descriptor's number must be put into the text before the descriptor is moved out. The
    // installer resolves /proc/self as itself, which works because an inherited descriptor keeps
    // its number.
    InstallerPackage package;
    package.heldPath = "/proc/self/fd/" + std::to_string(checked.folder.get()) + '/' + name;
    package.volume = std::move(checked.folder);
    return package;
}

} // namespace tool
