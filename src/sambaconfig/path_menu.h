#pragma once
// The share path popup: the folder row that shows a share's folder, the "Select a Different Path"
// and "Show in Finder" rows that act as commands, and the path each pick writes into the share's
// "path" parameter.

#include <QString>

namespace sambaconfig {

// The row tags of the two command rows; the folder row's tag is its path.
inline const QString kSelectFileTag = QStringLiteral("selectFile");
inline const QString kOpenFolderTag = QStringLiteral("OpenFolder");

struct PathMenuRows {
    QString folderName;      // the path's last "/"-separated field (empty after a trailing "/")
    bool offersShowInFinder; // only for a path whose item exists
};
PathMenuRows pathMenuRows(const QString& path);

enum class PathMenuCommand { None, SelectDifferentPath, ShowInFinder };
// What picking the row with this tag asks for (tags compare without regard to letter case).
PathMenuCommand pathMenuCommand(const QString& tag);

// The folder row's path as the "path" parameter takes it: the POSIX path of the item it names
// (cleaned of doubled and trailing "/"), or the text unchanged when it names no item.
QString pathParameterValue(const QString& folderRowPath);

} // namespace sambaconfig
