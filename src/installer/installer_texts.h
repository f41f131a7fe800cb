/*
 * Supplies ready-made messages as inline functions, so the header can be included in several
 * source files. Most return a constant; pageError and downloadStalled put a number into theirs.
 */
#pragma once
// The installer sheet's fixed English texts, which are not in the message catalogue.

#include <QString>

namespace installer::texts {

inline QString pageError(int page)
{
    return QStringLiteral("Error getting online data %1").arg(page);
}
inline QString addressUnavailable()
{
    return QStringLiteral("The installer's address could not be obtained.");
}
inline QString digestUnavailable()
{
    return QStringLiteral("The installer's MD5 digest could not be obtained.");
}

inline QString digestUnprotected()
{
    return QStringLiteral("The installer's MD5 digest is taken only over https or from this machine: over plain "
                          "http anyone on the network path could send another installer with its digest, run as root.");
}
inline QString downloadFailed()
{
    return QStringLiteral("Download failed.");
}
inline QString downloadStalled(int stallLimitMs)
{
    // Dividing by 1000.0 rather than 1000 keeps fractions of a second: 60000 gives "60" and 1500
    // gives "1.5".
    return QStringLiteral("The download stopped: no data arrived for %1 seconds.").arg(stallLimitMs / 1000.0);
}
inline QString downloadOversized()
{
    return QStringLiteral("The download stopped: the server sent more than the installer's size.");
}
inline QString digestMismatch()
{
    return QStringLiteral("The downloaded installer does not match its MD5 digest.");
}
inline QString imageUnusable()
{
    // installSoftware shows this whenever no usable package came back, so it covers a failed
    // attach as well as a volume with no package or several.
    return QStringLiteral("The installer disk image could not be opened.");
}

} // namespace installer::texts
