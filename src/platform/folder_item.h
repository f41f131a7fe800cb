#pragma once

#include <QString>

namespace platform {

// A file or folder named by its absolute path, whether or not it exists. A value: copying it copies
// the path, and nothing is held open. The item made from an empty or relative path, and the parent
// of "/", is the null item ("none"): every test on it answers False and every operation fails.
//
// Symbolic links are not resolved in the item's path: an entry that is a link stands as itself (it
// exists even when it dangles, and deleting it deletes the link), while the folder test looks
// through it to what it names.
class FolderItem {
public:
    FolderItem() = default;
    // The item at a POSIX path; "." and ".." steps, doubled and trailing slashes are cleaned away.
    explicit FolderItem(const QString& posixPath);
    // The item at a shell path: a POSIX path in which each blank is escaped by a backslash.
    static FolderItem fromShellPath(const QString& shellPath);

    bool isNull() const { return m_path.isEmpty(); }

    // The absolute path. path() and posixPath() give the same text on this platform.
    QString path() const { return m_path; }
    QString posixPath() const { return m_path; }
    // The POSIX path with every blank escaped by a backslash (and nothing else escaped).
    QString shellPath() const;

    // The last part of the path; empty for "/" and for the null item.
    QString name() const;
    // The folder that holds the item; null for "/".
    FolderItem parent() const;
    // The entry of that name inside this folder; null when name is empty, "." or ".." or holds "/".
    FolderItem child(const QString& name) const;

    bool exists() const;
    bool isFolder() const;
    // False for an item that the file system marks invisible: here, a name that begins with ".".
    bool isVisible() const;
    bool isReadable() const;
    bool isWriteable() const;

    // The folder's direct entries, hidden ones included, numbered from 1 in the order of their names
    // compared without regard to letter case (names equal but for case: in code-point order).
    // The folder is read again at every call. count() is 0 for anything that is not a folder;
    // item() is null outside 1..count().
    int count() const;
    FolderItem item(int index) const;

    // Makes this item a new folder; its parent must exist. True when it is a folder afterwards.
    bool createAsFolder() const;
    // Copies this plain file into the destination folder under its own name or, when destination is
    // not a folder, to the destination path. Never replaces an existing item; a partly written copy
    // never appears under the target name.
    bool copyFileTo(const FolderItem& destination) const;
    // Moves this plain file the same way (a rename on one volume, else a copy and a delete).
    bool moveFileTo(const FolderItem& destination) const;
    // Deletes a file, a link or an empty folder.
    bool remove() const;
    // Opens the item with the system's default handler, as a double-click would.
    bool launch() const;

    friend bool operator==(const FolderItem&, const FolderItem&) = default;

private:
    FolderItem targetFor(const FolderItem& destination) const;

    QString m_path;
};

} // namespace platform
