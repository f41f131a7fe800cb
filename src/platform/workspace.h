#pragma once
// What the desktop's file manager shows and does for a file: the item's icon as the file manager
// shows it, the small status image that stands in for an icon that cannot be had, and opening a
// folder in a file manager window. The file manager is reached through the desktop services
// (QDesktopServices), which start it directly, never through a shell; tests intercept it with
// QDesktopServices::setUrlHandler("file", ...).

#include "platform/folder_item.h"

#include <QIcon>

namespace platform {

// The item's icon as the file manager shows it; a null icon when the item does not exist.
QIcon iconForFile(const FolderItem& item);

// The named status image of something partly available: a small yellow dot.
QIcon statusPartiallyAvailableIcon();

// Opens the folder in the file manager. False, doing nothing, for anything but an existing folder.
bool openFolderInFileManager(const FolderItem& folder);

} // namespace platform
