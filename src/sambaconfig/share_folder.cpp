#include "sambaconfig/share_folder.h"

#include "platform/text.h"
#include "toolbox/translation_strings.h"

namespace sambaconfig {

namespace text = platform::text;

bool canBeSharePath(const QString& path)
{
    return !path.contains(u'\n') && !path.contains(u'\r');
}

bool isInsideBundle(const QString& path)
{
    for (const QString& extension : {QStringLiteral(".app"), QStringLiteral(".pkg"), QStringLiteral(".mpkg")})
        if (text::contains(path, extension))
            return true;
    return false;
}

namespace {

// The folder a dragged item shares: a folder itself, a file the folder that holds it; null when the
// item is gone (a folder or a file, no one can tell any more) or its folder cannot be a share's path.
platform::FolderItem folderToShare(const platform::FolderItem& item)
{
    if (!item.exists())
        return {};
    const platform::FolderItem folder = item.isFolder() ? item : item.parent();
    if (folder.isNull() || !folder.isFolder() || !canBeSharePath(folder.posixPath()))
        return {};
    return folder;
}

} // namespace

ShareDrag judgeShareDrag(platform::DragItem drag, bool sambaInstalled)
{
    ShareDrag result;
    if (!sambaInstalled) {
        result.refused = true;
        return result;
    }
    drag.rewind();
    if (!drag.FolderItemAvailable())
        return result;
    if (drag.count() > 1) {
        result.hint = translationStrings::DragOnlyOneItem();
        return result;
    }
    const platform::FolderItem item = drag.folderItem();
    // The bundle test looks at a dragged folder's own path; a file inside a bundle shares its folder.
    if (item.isFolder() && isInsideBundle(item.posixPath())) {
        result.hint = translationStrings::FilesWithinABundleCantBeMadeIntoAShareDrive();
        return result;
    }
    result.folder = folderToShare(item);
    result.writable = drag.optionKeyDown();
    result.hint =
        result.writable ? translationStrings::DropItemForReadWrite() : translationStrings::DropItemForReadOnly();
    return result;
}

} // namespace sambaconfig
