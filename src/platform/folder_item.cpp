/*
 * Wraps an absolute path and asks the file system anew on each query, holding no state but the
 * path. An empty path is the null item, which the operations answer with false, zero or another
 * null item. The constructor cleans every path, and name, parent and child rely on that form.
 */
#include "platform/folder_item.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>

namespace platform {

namespace {

// Entry names in the enumeration order: letter case ignored first, then exact code points so that
// the order is total and the same on every run.
bool entryNameLess(const QString& a, const QString& b)
{
    // With "b", "a" and "B" the order is "a", "B", "b": the two spellings tie when case is
    // ignored, and "B" has the lower code.
    const int folded = a.compare(b, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : a < b;
}

QStringList sortedEntryNames(const QString& folderPath)
{
    // The System filter brings in broken symbolic links and special files, which would otherwise
    // be left out of the count.
    QStringList names = QDir(folderPath).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    std::sort(names.begin(), names.end(), entryNameLess);
    return names;
}

} // namespace

FolderItem::FolderItem(const QString& posixPath)
{
    // A relative or empty path leaves the item null. Cleaning turns "/srv//data/" into
    // "/srv/data".
    if (posixPath.startsWith(QLatin1Char('/')))
        m_path = QDir::cleanPath(posixPath);
}

FolderItem FolderItem::fromShellPath(const QString& shellPath)
{
    QString path = shellPath;
    path.replace(QLatin1String("\\ "), QLatin1String(" "));
    return FolderItem(path);
}

QString FolderItem::shellPath() const
{
    QString escaped = m_path;
    escaped.replace(QLatin1String(" "), QLatin1String("\\ "));
    return escaped;
}

QString FolderItem::name() const
{
    // For "/srv/data" the last slash is at 4, so the name starts at 5. The root's name is empty.
    return m_path.mid(m_path.lastIndexOf(QLatin1Char('/')) + 1);
}

FolderItem FolderItem::parent() const
{
    if (isNull() || m_path == QLatin1String("/"))
        return {};
    const int slash = m_path.lastIndexOf(QLatin1Char('/'));
    // "/srv" has its only slash at 0, and cutting there would give an empty path, hence the root
    // is named outright.
    return FolderItem(slash == 0 ? QStringLiteral("/") : m_path.left(slash));
}

FolderItem FolderItem::child(const QString& name) const
{
    // Names that would lead out of this folder or more than one level down give a null item.
    if (isNull() || name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
        || name.contains(QLatin1Char('/')))
        return {};
    return FolderItem(m_path + QLatin1Char('/') + name);
}

bool FolderItem::exists() const
{
    if (isNull())
        return false;
    const QFileInfo info(m_path);
    // QFileInfo::exists follows links, so a link whose target is gone counts only through the
    // second test.
    return info.exists() || info.isSymLink();
}

bool FolderItem::isFolder() const
{
    return !isNull() && QFileInfo(m_path).isDir();
}

bool FolderItem::isVisible() const
{
    return !isNull() && !name().startsWith(QLatin1Char('.'));
}

bool FolderItem::isReadable() const
{
    return !isNull() && QFileInfo(m_path).isReadable();
}

bool FolderItem::isWriteable() const
{
    return !isNull() && QFileInfo(m_path).isWritable();
}

int FolderItem::count() const
{
    if (!isFolder())
        return 0;
    return int(sortedEntryNames(m_path).size());
}

FolderItem FolderItem::item(int index) const
{
    if (!isFolder() || index < 1)
        return {};
    // The index is 1-based, and the folder is read and sorted again on each call, so indexes shift
    // if its entries change between calls.
    const QStringList names = sortedEntryNames(m_path);
    if (index > names.size())
        return {};
    return child(names.at(index - 1));
}

bool FolderItem::createAsFolder() const
{
    if (isNull())
        return false;
    if (!exists())
        QDir().mkdir(m_path);
    // A folder that was already there counts as success, a file of that name as failure. mkdir
    // makes one level only.
    return isFolder();
}

FolderItem FolderItem::targetFor(const FolderItem& destination) const
{
    // Copying "/a/x" to an existing folder "/b" aims at "/b/x"; any other destination is taken as
    // the full target path.
    return destination.isFolder() ? destination.child(name()) : destination;
}

bool FolderItem::copyFileTo(const FolderItem& destination) const
{
    if (!exists() || isFolder())
        return false;
    const FolderItem target = targetFor(destination);
    // An existing target is refused, so nothing is overwritten.
    if (target.isNull() || target.exists())
        return false;
    // QFile::copy writes into a temporary file beside the target and renames it when complete.
    return QFile::copy(m_path, target.m_path);
}

bool FolderItem::moveFileTo(const FolderItem& destination) const
{
    if (!exists() || isFolder())
        return false;
    const FolderItem target = targetFor(destination);
    if (target.isNull() || target.exists())
        return false;
    return QFile::rename(m_path, target.m_path);
}

bool FolderItem::remove() const
{
    if (!exists())
        return false;
    const QFileInfo info(m_path);
    // A link to a folder also reports isDir, but the link itself must go, as a file does. rmdir
    // removes only an empty folder.
    if (info.isDir() && !info.isSymLink())
        return QDir().rmdir(m_path);
    return QFile::remove(m_path);
}

bool FolderItem::launch() const
{
    if (!exists())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(m_path));
}

} // namespace platform
