/*
 * Lists the visible entries of a folder and tests whether an entry is hidden. Files goes through
 * Items, which asks IsHidden about each existing entry with the name checks on, so a folder's
 * ".hidden" file can be read again for one entry after another.
 */
#include "toolbox/folder_item_helpers.h"

#include "platform/cooperative_thread.h"
#include "platform/text.h"
#include "toolbox/string_helpers.h"

#include <QFile>

namespace FolderItemHelpers {

using platform::FolderItem;

bool IsHidden(const FolderItem& item, bool checkNames)
{
    bool visible = item.isVisible();
    if (visible && checkNames) {
        if (item.name().startsWith('.')) {
            visible = false;
        } else if (const FolderItem parent = item.parent(); !parent.isNull()) {
            const FolderItem list = parent.child(QStringLiteral(".hidden"));
            // A ".hidden" that is missing, unreadable or itself a folder hides nothing.
            if (list.exists() && !list.isFolder() && list.isReadable()) {
                QFile file(list.path());
                if (file.open(QIODevice::ReadOnly)) {
                    // Line feeds around both the list and the name let only whole lines match:
                    // "foo" is not found in a line "foobar", yet the first and last lines still
                    // count.
                    const QString names = '\n' + QString::fromUtf8(file.readAll()) + '\n';
                    if (platform::text::contains(names, '\n' + item.name() + '\n'))
                        visible = false;
                }
            }
        }
    }
    return !visible;
}

QList<FolderItem> Items(const FolderItem& folder, bool foldersWanted, const QStringList& patterns)
{
    QList<FolderItem> result;
    if (!folder.exists() || !folder.isFolder())
        return result;
    // Entries are numbered from 1, so the last index is count itself.
    for (int i = 1; i <= folder.count(); ++i) {
        const FolderItem entry = folder.item(i);
        if (!entry.isNull() && entry.exists() && !IsHidden(entry, true) && entry.isFolder() == foldersWanted) {
            if (patterns.isEmpty()) {
                result.append(entry);
            } else {
                for (const QString& pattern : patterns)
                    if (StringHelpers::Matches(entry.name(), pattern))
                        result.append(entry);
            }
        }
        // Reached for skipped entries too, so a long listing of hidden files still lets other
        // threads run.
        platform::yieldToOthers();
    }
    return result;
}

QList<FolderItem> Files(const FolderItem& folder, const QStringList& patterns)
{
    return Items(folder, false, patterns);
}

} // namespace FolderItemHelpers
