#pragma once
// Opening folders and files below the host root without following any link. Every step is opened
// relative to the folder before it with O_NOFOLLOW, so a link put anywhere on the way (by another
// account, or between a check and its use) makes the open fail instead of leading elsewhere. Only the
// host root itself is taken as it is: it is the tool's own configuration, not a path a user gives.
// The checked walk is the platform's (platform/checked_folder.h), for the calling user.

#include "platform/checked_folder.h"

#include <string>
#include <vector>

namespace tool {

using platform::CheckedFolder;
using platform::Descriptor;
using platform::stepsOf;

// The host root folder (VELMO_ROOT, else "/").
Descriptor openHostRoot();

// The folder `steps` (a Mac path such as "/opt/local/etc/samba3") below `base`, each step a real
// folder, not a link. Invalid with errno set when any step fails.
Descriptor openFolderAt(int base, const std::string& steps);

// The same below the host root.
Descriptor openFolderBelowRoot(const std::string& steps);

// The folder `steps` below the host root, reached as openFolderAt does, with every folder of the way
// (the host root and the folder itself included) belonging to root or to the calling user (a host
// root that user laid out: either may change its files anyway) and writable by nobody else. So no
// other account can swap a folder of the way between this walk and root's act, and an act done
// through the descriptor stays in the folder checked whatever is swapped later.
CheckedFolder openCheckedFolderBelowRoot(const std::string& steps);

} // namespace tool
