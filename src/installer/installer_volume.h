#pragma once
// The installer disk image on the way to the package installer: attached with hdiutil, its volume
// checked, the one package at its top found, and ejected again. Nothing here passes through a shell,
// so an image or volume named like shell syntax is only a name.

#include <QString>

namespace installer {

// The first mount point in hdiutil's "attach -plist" answer; empty when the answer is no property
// list or names none.
QString mountPointFromAttachOutput(const QString& plist);

// The one package ("*.mpkg", not hidden) directly inside the volume folder; empty when there is none
// or more than one.
QString singlePackageIn(const QString& volumeFolder);

struct OpenedImage {
    QString mountPoint; // set once the image is attached, also when no package was found
    QString package;    // the package's real path; empty when the image cannot be used
};

// Attaches the image ("hdiutil attach -plist IMAGE") and finds its package. The package is empty when
// hdiutil fails, names no mount point, the volume is no folder, it holds no single package, or the
// package's path cannot travel on a privileged command line.
OpenedImage openInstallerImage(const QString& imagePath);

} // namespace installer
