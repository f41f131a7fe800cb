/*
 * Turns a share's path into what the popup's rows need, a picked row's tag into a command, and a
 * folder row's path into the parameter's value.
 */
#include "sambaconfig/path_menu.h"

#include "platform/folder_item.h"
#include "platform/text.h"

namespace sambaconfig {

namespace text = platform::text;

PathMenuRows pathMenuRows(const QString& path)
{
    const platform::FolderItem item(path);
    return {path.section(u'/', -1), !item.isNull() && item.exists()};
}

PathMenuCommand pathMenuCommand(const QString& tag)
{
    if (text::equals(tag, kSelectFileTag))
        return PathMenuCommand::SelectDifferentPath;
    if (text::equals(tag, kOpenFolderTag))
        return PathMenuCommand::ShowInFinder;
    // Any other tag, such as a folder row's path, is no command.
    return PathMenuCommand::None;
}

QString pathParameterValue(const QString& folderRowPath)
{
    const platform::FolderItem item(folderRowPath);
    return item.isNull() ? folderRowPath : item.posixPath();
}

} // namespace sambaconfig
