/*
 * Asks the web service for the installer's address and lets an answer through only when it is a
 * web address.
 */
#include "service/installer_address.h"

#include "toolbox/web_service.h"

#include <QUrl>

namespace service {

QString installerAddressToOpen(const QString& answer, const QString& fallback)
{
    const QString trimmed = answer.trimmed();
    // StrictMode rejects a malformed address instead of repairing it; an empty answer has no
    // scheme and so gives the fallback.
    const QUrl url(trimmed, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty())
        return trimmed;
    return fallback;
}

QString fetchInstallerAddress()
{
    return webService::fetchDocument(webService::apiUrl(QStringLiteral("installURL")), webService::userAgent(true));
}

} // namespace service
