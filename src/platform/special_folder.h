#pragma once

#include "platform/folder_item.h"

namespace platform {

// The running program's executable file.
FolderItem executableFile();
// Makes executableFile() answer the given file from now on, so that a test can place the program
// inside a bundle of its own making; an empty path restores the real executable.
void setExecutableFileForTesting(const QString& path);

// The folders of the system that the program names by their role.
namespace SpecialFolder {

// The system's temporary folder: /private/tmp under the host root.
FolderItem temporary();
// The user's per-user application-data folder: $XDG_DATA_HOME, or ~/.local/share when that is unset;
// made when it is missing, as the system's own always exists.
FolderItem applicationData();
// The bundle's Resources folder: <bundle>/Contents/MacOS/<program> gives <bundle>/Contents/Resources.
FolderItem resources();

} // namespace SpecialFolder

} // namespace platform
