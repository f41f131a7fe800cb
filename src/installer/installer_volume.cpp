/*
 * Takes an image path to a package path in three steps: attach, read the mount point from the
 * answer, look for the package. Each step that fails ends the work early with the package left
 * empty, which is the one sign of failure callers need to test.
 */
#include "installer/installer_volume.h"

#include "installer/install_queue.h"
#include "platform/host_root.h"
#include "platform/shell.h"

#include <QDir>
#include <QFileInfo>

#include <pugixml.hpp>

namespace installer {

QString mountPointFromAttachOutput(const QString& plist)
{
    pugi::xml_document document;
    const QByteArray text = plist.toUtf8();
    if (!document.load_buffer(text.constData(), std::size_t(text.size())))
        return {};
    const pugi::xpath_node match = document.select_node(
        "/plist/dict/array/dict/key[.='mount-point']/following-sibling::string[1]/text()");
    // Without a match the node is null and its value is an empty string, so the result is empty as
    // well.
    return QString::fromUtf8(match.node().value());
}

QString singlePackageIn(const QString& volumeFolder)
{
    const QDir volume(volumeFolder);
    // Folders are listed along with files because an .mpkg can be a bundle, which is a folder on
    // disk.
    const QStringList packages =
        volume.entryList({QStringLiteral("*.mpkg")}, QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot);
    if (packages.size() != 1)
        return {};
    return volume.absoluteFilePath(packages.first());
}

OpenedImage openInstallerImage(const QString& imagePath)
{
    OpenedImage opened;
    const platform::ShellResult attach = platform::runProgram(
        platform::hostPath(QStringLiteral("/usr/bin/hdiutil")), {QStringLiteral("attach"), QStringLiteral("-plist"), imagePath});
    if (attach.exitCode != 0)
        return opened;
    opened.mountPoint = mountPointFromAttachOutput(attach.output);
    // The mount point stays set on this return, so installSoftware can still eject the volume.
    if (!opened.mountPoint.startsWith(QLatin1Char('/')) || !QFileInfo(opened.mountPoint).isDir())
        return opened;
    const QString package = singlePackageIn(opened.mountPoint);
    if (packagePathFitsCommandLine(package))
        opened.package = package;
    return opened;
}

} // namespace installer
