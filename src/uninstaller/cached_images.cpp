/*
 * Sweeps one folder for leftover disk images and counts only the deletions that succeed, so a
 * result of 0 can mean no folder, no match or no success.
 */
#include "uninstaller/cached_images.h"

#include "platform/cooperative_thread.h"
#include "platform/special_folder.h"
#include "toolbox/folder_item_helpers.h"

namespace uninstaller {

namespace {

bool isWritableFolder(const platform::FolderItem& item)
{
    return item.exists() && item.isFolder() && item.isWriteable();
}

} // namespace

int deleteCachedInstallerImages()
{
    const platform::FolderItem support = platform::SpecialFolder::applicationData();
    if (!isWritableFolder(support))
        return 0;
    const platform::FolderItem cache = support.child(QStringLiteral("Velmo"));
    if (!isWritableFolder(cache))
        return 0;
    int deleted = 0;
    // The pattern limits the sweep to matching names, so anything else kept in this folder
    // survives.
    for (const platform::FolderItem& image : FolderItemHelpers::Files(cache, {QStringLiteral("samba3*.dmg")})) {
        if (image.exists() && !image.isFolder() && image.remove())
            ++deleted;
        platform::yieldToOthers();
    }
    return deleted;
}

} // namespace uninstaller
