/*
 * Answers questions about a box from fixed tables, and finds the box for a port name. kRows and
 * kPackageReceipts are indexed by the numeric value of Box, so a change to the enum's order must
 * be made in both; kPorts is searched by name and may stand in any order.
 */
#include "uninstaller/packages.h"

#include <QStringList>

namespace uninstaller {

namespace {

struct BoxRow {
    const char* controlName;
    const char* caption;
};

// In the order of Box.
const BoxRow kRows[kBoxCount] = {
    {"sambac", "samba"},
    {"cyrusc", "cyrus-sasl2"},
    {"libiconvc", "libiconv"},
    {"opensslc", "openssl"},
    {"poptc", "popt"},
    {"zlibc", "zlib"},
    {"gettextc", "gettext"},
    {"expatc", "expat"},
    {"ncursesc", "ncurses"},
    {"installedc", "Installer files"},
    {"smbconfc", "smb.conf"},
    {"launchctlc", "launchctl files"},
    {"allinstc", "All Installed"},
};

struct PortRow {
    const char* port;
    Box box;
};

const PortRow kPorts[] = {
    {"cyrus-sasl2", Box::CyrusSasl2}, {"expat", Box::Expat},     {"gettext", Box::Gettext},
    {"libiconv", Box::Libiconv},      {"ncurses", Box::Ncurses}, {"ncursesw", Box::Ncurses},
    {"openssl", Box::Openssl},        {"popt", Box::Popt},       {"samba3", Box::Samba},
    {"zlib", Box::Zlib},
};

} // namespace

QString controlName(Box box)
{
    return QString::fromLatin1(kRows[int(box)].controlName);
}

QString caption(Box box)
{
    return QString::fromLatin1(kRows[int(box)].caption);
}

// The isPackage test guards the index: there are nine receipts, while Box values run up to 12. The
// other four boxes get a null text.
QString receiptOf(Box box)
{
    return isPackage(box) ? QString::fromLatin1(kPackageReceipts[size_t(box)]) : QString();
}

// Lists direct dependants only. The selection's rule reaches the rest by recursion: libiconv names
// samba, popt and gettext, and zlib reaches samba through cyrus-sasl2 and openssl. A cycle here
// would disturb that rule.
QList<Box> dependantsOf(Box box)
{
    switch (box) {
    case Box::CyrusSasl2: return {Box::Samba};
    case Box::Libiconv: return {Box::Samba, Box::Popt, Box::Gettext};
    case Box::Openssl: return {Box::Samba, Box::CyrusSasl2};
    case Box::Popt: return {Box::Samba};
    case Box::Zlib: return {Box::CyrusSasl2, Box::Openssl};
    case Box::Gettext: return {Box::Popt};
    case Box::Expat: return {Box::Gettext};
    case Box::Ncurses: return {Box::Gettext};
    default: return {};
    }
}

// On false, box keeps whatever the caller had in it.
bool packageOfPort(const QString& port, Box& box)
{
    for (const PortRow& row : kPorts) {
        if (port.compare(QLatin1String(row.port), Qt::CaseInsensitive) == 0) {
            box = row.box;
            return true;
        }
    }
    return false;
}

} // namespace uninstaller
