#pragma once
// The boxes of the uninstaller sheet and the nine packages of the Samba installation: each package's
// box, caption, installer receipt, MacPorts port names and the packages that depend on it.

#include "uninstaller/package_receipts.h"

#include <QList>
#include <QString>

#include <array>

namespace uninstaller {

// The sheet's check boxes in control order: the nine package boxes in the order their receipts are
// removed, the three extra-file boxes, then "All Installed".
enum class Box {
    Samba,
    CyrusSasl2,
    Libiconv,
    Openssl,
    Popt,
    Zlib,
    Gettext,
    Expat,
    Ncurses,
    InstallerFiles,
    SmbConf,
    LaunchctlFiles,
    AllInstalled,
};
inline constexpr int kBoxCount = 13;
inline constexpr int kPackageCount = int(kPackageReceipts.size());

inline constexpr std::array<Box, kBoxCount> kAllBoxes = {
    Box::Samba, Box::CyrusSasl2, Box::Libiconv, Box::Openssl, Box::Popt, Box::Zlib, Box::Gettext,
    Box::Expat, Box::Ncurses, Box::InstallerFiles, Box::SmbConf, Box::LaunchctlFiles, Box::AllInstalled};

inline bool isPackage(Box box)
{
    return int(box) < kPackageCount;
}

// The control's name ("sambac") and caption ("samba").
QString controlName(Box box);
QString caption(Box box);

// The installer receipt of a package box ("org.macports.samba3").
QString receiptOf(Box box);

// The packages that depend on a package, in the order its rule ticks them.
QList<Box> dependantsOf(Box box);

// The package box of a MacPorts port name (letter case ignored, "ncursesw" counts as ncurses); false
// when the port is none of the nine.
bool packageOfPort(const QString& port, Box& box);

} // namespace uninstaller
