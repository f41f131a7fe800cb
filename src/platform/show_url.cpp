/*
 * Hands an address to the desktop, parsed in Qt's tolerant mode.
 */
#include "platform/show_url.h"

#include <QDesktopServices>
#include <QUrl>

namespace platform {

void showURL(const QString& address)
{
    QDesktopServices::openUrl(QUrl(address, QUrl::TolerantMode));
}

} // namespace platform
