#pragma once
// Which folder a drag onto the share list, or a folder choice, may make into a share.
//
// A share's path is one value of smb.conf, and smb.conf holds a value on one line: a folder whose path
// holds a line break cannot be a share (written out, the rest of its path would become a line of its
// own, read as another parameter or dropped). A folder inside an application or installer bundle is
// never shared.

#include "platform/drag_item.h"
#include "platform/folder_item.h"

#include <QString>

namespace sambaconfig {

// Whether smb.conf can hold the path as a share's "path" value.
bool canBeSharePath(const QString& path);

// Whether the path lies in a bundle: it holds ".app", ".pkg" or ".mpkg" anywhere, letter case ignored
// (a plain substring test: a folder "my.apple" counts too).
bool isInsideBundle(const QString& path);

// What a drag entering the share list may become.
struct ShareDrag {
    bool refused = false;        // the list refuses the drag
    QString hint;                // the overlay's message; empty: the overlay is left as it is
    platform::FolderItem folder; // the folder a drop shares; null: a drop adds nothing
    bool writable = false;       // the share is read/write ("read only" = "no")
};

// Refused while Samba is not installed. A drag of no file or folder is taken but holds nothing. Two
// or more entries, or a folder in a bundle, hold nothing and say why. Otherwise the hint tells which
// kind of share a drop makes (read/write when the Option key was held as the drag entered); a file
// shares the folder that holds it; a folder that does not exist, or cannot be a share's path, holds
// nothing.
ShareDrag judgeShareDrag(platform::DragItem drag, bool sambaInstalled);

} // namespace sambaconfig
