#pragma once
// install's package: "R/Volumes/VOLUME/NAME.mpkg" (or ".pkg"), the package at the top of a volume the
// installer sheet attached. The volume is reached from the host root one step at a time without
// following links, every folder of the way (R, R/Volumes, the volume) root's or the calling user's
// and writable by nobody else (folder_walk.h); NAME is a real entry of it, not a link. The volume's
// descriptor is then held and handed to the installer, which is given the package as
// "/proc/self/fd/N/NAME": a volume or a folder above it swapped for a link after the check cannot
// lead the installer (or the package's scripts, run as root) to another package. A volume of the
// calling user's stays writable by the user's programs: what lies in it under NAME, link or not, is
// as trusted as the package's contents, which they can change too (privileges.md).

#include "folder_walk.h"

#include <string>

namespace tool {

struct InstallerPackage {
    // The volume, its descriptor inheritable by the installer; invalid when refused.
    Descriptor volume;
    // The package as the installer is given it.
    std::string heldPath;
    std::string refusal;
};

InstallerPackage openInstallerPackage(const std::string& path);

} // namespace tool
