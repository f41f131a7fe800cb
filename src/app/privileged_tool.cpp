/*
 * Builds the tool's path from two equal names, folder and file, and checks the disk only to decide
 * whether to open the folder.
 */
#include "app/privileged_tool.h"

platform::FolderItem locatePrivilegedTool(const platform::FolderItem& resources)
{
    const platform::FolderItem folder = resources.child(QStringLiteral("Velmo_wrapper"));
    const platform::FolderItem tool = folder.child(QStringLiteral("Velmo_wrapper"));
    // A missing folder is not opened.
    if (folder.exists() && !tool.exists())
        folder.launch();
    return tool;
}
