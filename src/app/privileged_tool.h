#pragma once
// Where the privileged tool lives in the bundle.

#include "platform/folder_item.h"

// Contents/Resources/Velmo_wrapper/Velmo_wrapper of the bundle whose Resources folder is given. When
// the folder Velmo_wrapper exists without the tool in it, the folder is first opened with the system,
// so the user sees what is there. The tool is named whether or not it exists.
platform::FolderItem locatePrivilegedTool(const platform::FolderItem& resources);
