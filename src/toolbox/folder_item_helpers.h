#pragma once
// Listing a folder's visible entries by name pattern, and deciding whether an entry is hidden.

#include "platform/folder_item.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace FolderItemHelpers {

// True when the item counts as hidden: the file system marks it invisible or, with checkNames, its
// name begins with "." or stands on a line of its own in the ".hidden" file of its folder (letter
// case ignored; lines end in line feeds).
bool IsHidden(const platform::FolderItem& item, bool checkNames);

// The folder's direct, visible entries whose folder flag equals foldersWanted, in the folder's order;
// with patterns (StringHelpers::Matches), an entry stands once for every pattern it matches. Empty
// for a folder that does not exist or is not a folder.
QList<platform::FolderItem> Items(const platform::FolderItem& folder, bool foldersWanted,
                                  const QStringList& patterns);

// The visible plain files of the folder: Items with foldersWanted False.
QList<platform::FolderItem> Files(const platform::FolderItem& folder, const QStringList& patterns = {});

} // namespace FolderItemHelpers
