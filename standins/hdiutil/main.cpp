// hdiutil stand-in: attaches and ejects disk images of our own format (see disk_image.h).
//   hdiutil attach [-plist] [-nobrowse] [-quiet] IMAGE   unpacks under /Volumes, prints the mount point
//   hdiutil eject|detach MOUNT-POINT|/dev/diskN [-force]   removes the unpacked volume
// Mounted volumes are recorded in the host root's /private/var/db/velmo-hdiutil; attaching an image
// that is already attached answers its present mount point, as the original does.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "common/file_lock.h"
#include "common/host_root.h"
#include "common/plist.h"
#include "disk_image.h"

namespace fs = std::filesystem;

namespace {

// One attached volume. On disk it is a file in the state folder, named after the device, with the
// image path on its first line and the mount point on its second.
struct Mount {
    std::string device;  // "disk2"
    fs::path image;
    fs::path mountPoint;
};

fs::path stateFolder(const fs::path& root)
{
    return standins::underRoot(root, "/private/var/db/velmo-hdiutil");
}

// Reads every mount record in no particular order. A state folder that does not exist gives an
// empty list, because the iterator's error is swallowed.
std::vector<Mount> readMounts(const fs::path& state)
{
    std::vector<Mount> mounts;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(state, ec)) {
        const std::string name = entry.path().filename().string();
        // The lock file lives in the same folder and must not be taken for a record.
        if (name.rfind("disk", 0) != 0)
            continue;
        std::ifstream in(entry.path());
        std::string image, mountPoint;
        // A record with fewer than two lines is left out of the list, yet its file still occupies
        // its device number, since attach looks for the file itself.
        if (std::getline(in, image) && std::getline(in, mountPoint))
            mounts.push_back({name, image, mountPoint});
    }
    return mounts;
}

// Lists two entities, the whole disk and its first partition; only the partition carries a mount
// point, so a reader has to look for the entry that has that key.
std::string plistAnswer(const Mount& mount)
{
    standins::PlistWriter plist;
    plist.beginDict();
    plist.beginArray("system-entities");
    plist.beginDict();
    plist.string("content-hint", "GUID_partition_scheme");
    plist.string("dev-entry", "/dev/" + mount.device);
    plist.boolean("potentially-mountable", false);
    plist.string("unmapped-content-hint", "GUID_partition_scheme");
    plist.endDict();
    plist.beginDict();
    plist.string("content-hint", "Apple_HFS");
    plist.string("dev-entry", "/dev/" + mount.device + "s1");
    plist.string("mount-point", mount.mountPoint.string());
    plist.boolean("potentially-mountable", true);
    plist.string("unmapped-content-hint", "48465300-0000-11AA-AA11-00306543ECAC");
    plist.string("volume-kind", "hfs");
    plist.endDict();
    plist.endArray();
    plist.endDict();
    return plist.finish();
}

// The property list is printed even with -quiet, which silences only the plain table.
void announce(const Mount& mount, bool asPlist, bool quiet)
{
    if (asPlist)
        std::cout << plistAnswer(mount);
    else if (!quiet)
        std::cout << "/dev/" << mount.device << "          \tGUID_partition_scheme          \t\n"
                  << "/dev/" << mount.device << "s1        \tApple_HFS                      \t"
                  << mount.mountPoint.string() << "\n";
}

// Runs tar in a child process. The paths go over as separate arguments without a shell, so spaces
// or quotes in them need no escaping.
bool unpack(const fs::path& image, const fs::path& into)
{
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        // Standard output belongs to the attach answer; text from tar in between would spoil the
        // property list.
        int devnull = open("/dev/null", O_WRONLY);
        if (devnull >= 0) {
            dup2(devnull, STDOUT_FILENO);
            dup2(devnull, STDERR_FILENO);
        }
        // Even when run as root, the unpacked files belong to the calling user rather than to the
        // owner named in the archive.
        execlp("tar", "tar", "--no-same-owner", "-xf", image.c_str(), "-C", into.c_str(), nullptr);
        // Reached only when tar cannot be started. _exit skips the exit handlers and stdio buffers
        // copied from the parent, which would otherwise run or be written twice.
        _exit(127);
    }
    int status = 0;
    // A signal can interrupt the wait while tar is still running, so only other errors give up.
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int attach(const fs::path& root, const std::string& imageArg, bool asPlist, bool quiet)
{
    std::error_code ec;
    if (!fs::is_regular_file(imageArg, ec)) {
        std::cerr << "hdiutil: attach failed - No such file or directory\n";
        return 1;
    }
    const auto volume = standins::imageVolumeName(imageArg);
    if (!volume) {
        std::cerr << "hdiutil: attach failed - image not recognized\n";
        return 1;
    }
    // Records hold the resolved path, so the same image reached through a relative path or a link
    // is still recognised as attached.
    const fs::path image = fs::canonical(imageArg, ec);
    const fs::path state = stateFolder(root);
    fs::create_directories(state, ec);
    // The folder has to exist before its lock file can. The lock object lives until the function
    // returns and so spans the scan, the choice of number and the writing of the record; otherwise
    // two runs could pick the same device.
    standins::FileLock lock(state / "lock");

    const auto mounts = readMounts(state);
    for (const Mount& mount : mounts) {
        // A record whose folder has vanished does not count as attached: the image is unpacked
        // again under another number.
        if (mount.image == image && fs::is_directory(mount.mountPoint, ec)) {
            announce(mount, asPlist, quiet);
            return 0;
        }
    }

    Mount mount;
    // Takes the lowest free number from 2 up. With disk2 and disk3 recorded the next is disk4;
    // once disk2 is ejected, disk2 is given out again.
    for (int number = 2;; ++number) {
        mount.device = "disk" + std::to_string(number);
        if (!fs::exists(state / mount.device, ec))
            break;
    }
    const fs::path volumes = standins::underRoot(root, "/Volumes");
    fs::create_directories(volumes, ec);
    mount.mountPoint = volumes / *volume;
    // A taken name gets a counter: "Tools", then "Tools 1", then "Tools 2". The status is read
    // without following links, so a dangling link also counts as taken.
    for (int copy = 1; fs::exists(fs::symlink_status(mount.mountPoint, ec)); ++copy)
        mount.mountPoint = volumes / (*volume + " " + std::to_string(copy));
    mount.image = image;

    // No record exists yet at this point, so removing the partly unpacked folder is all the
    // undoing a failure needs.
    if (!fs::create_directory(mount.mountPoint, ec) || !unpack(image, mount.mountPoint)) {
        fs::remove_all(mount.mountPoint, ec);
        std::cerr << "hdiutil: attach failed - the image could not be unpacked\n";
        return 1;
    }
    // Written only after unpacking has succeeded, so a record does not point at a half-filled
    // volume.
    std::ofstream record(state / mount.device);
    record << mount.image.string() << '\n' << mount.mountPoint.string() << '\n';
    // Flushing brings out a write error, such as a full disk, while the volume can still be taken
    // away again. Without a record eject could not find it.
    if (!record.flush()) {
        fs::remove_all(mount.mountPoint, ec);
        std::cerr << "hdiutil: attach failed - cannot record the mount\n";
        return 1;
    }
    announce(mount, asPlist, quiet);
    return 0;
}

int eject(const fs::path& root, const std::string& verb, const std::string& target, bool quiet)
{
    const fs::path state = stateFolder(root);
    std::error_code ec;
    standins::FileLock lock(state / "lock");
    // The target may be a device, its "s1" partition, the host path that attach printed, or a path
    // such as /Volumes/Tools, which matches once placed under the host root.
    const fs::path asMacPath = standins::underRoot(root, target);
    for (const Mount& mount : readMounts(state)) {
        const bool matches = target == "/dev/" + mount.device || target == "/dev/" + mount.device + "s1"
                             || fs::path(target).lexically_normal() == mount.mountPoint
                             || asMacPath == mount.mountPoint;
        if (!matches)
            continue;
        // The folder goes before its record: if removal fails, the record stays and the eject can
        // be repeated. A folder that is already gone is no error, so its leftover record is
        // cleared as well.
        fs::remove_all(mount.mountPoint, ec);
        if (ec) {
            std::cerr << "hdiutil: " << verb << " failed - " << ec.message() << "\n";
            return 1;
        }
        fs::remove(state / mount.device, ec);
        if (!quiet)
            std::cout << "\"" << mount.device << "\" unmounted.\n\"" << mount.device << "\" ejected.\n";
        return 0;
    }
    std::cerr << "hdiutil: " << verb << " failed - No such file or directory\n";
    return 1;
}

int usage()
{
    std::cerr << "Usage: hdiutil attach [-plist] IMAGE | hdiutil eject|detach MOUNT-POINT\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return usage();
    const std::string verb = argv[1];
    bool asPlist = false, quiet = false;
    std::string target;
    // Options may stand before or after the target. Unknown options and a second target lead to
    // the usage text, before anything is touched.
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-plist")
            asPlist = true;
        else if (arg == "-quiet")
            quiet = true;
        else if (arg == "-nobrowse" || arg == "-force" || arg == "-noverify" || arg == "-noautoopen")
            continue;
        else if (!arg.empty() && arg[0] == '-')
            return usage();
        else if (target.empty())
            target = arg;
        else
            return usage();
    }
    if (target.empty())
        return usage();
    const fs::path root = standins::hostRoot("/usr/bin/hdiutil");
    if (verb == "attach")
        return attach(root, target, asPlist, quiet);
    if (verb == "eject" || verb == "detach")
        return eject(root, verb, target, quiet);
    return usage();
}
