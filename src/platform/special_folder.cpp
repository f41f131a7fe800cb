/*
 * Locates the program's executable and the folders it uses. A path set for testing goes before the
 * real executable, and so moves resources() as well.
 */
#include "platform/special_folder.h"

#include "platform/host_root.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace platform {

namespace {

QString& executableOverride()
{
    static QString path;
    return path;
}

} // namespace

FolderItem executableFile()
{
    if (!executableOverride().isEmpty())
        return FolderItem(executableOverride());
    if (QCoreApplication::instance())
        return FolderItem(QCoreApplication::applicationFilePath());
    // Without an application object, the kernel's link to the running executable is used instead.
    return FolderItem(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget());
}

void setExecutableFileForTesting(const QString& path)
{
    executableOverride() = path;
}

namespace SpecialFolder {

FolderItem temporary()
{
    return FolderItem(hostPath(QStringLiteral("/private/tmp")));
}

FolderItem applicationData()
{
    // An unset or relative value is passed over for the default under the home folder.
    const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    const FolderItem folder(xdg.startsWith(QLatin1Char('/')) ? xdg
                                                             : QDir::homePath() + QStringLiteral("/.local/share"));
    // The system always has this folder; a fresh account here may not have made it yet.
    if (!folder.exists())
        QDir().mkpath(folder.path());
    return folder;
}

FolderItem resources()
{
    // Goes up from the file to its folder's parent: /opt/app/bin/tool gives /opt/app/Resources.
    return executableFile().parent().parent().child(QStringLiteral("Resources"));
}

} // namespace SpecialFolder

} // namespace platform
