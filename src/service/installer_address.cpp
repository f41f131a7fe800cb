#include "service/installer_address.h"

#include "platform/http_socket.h"
#include "toolbox/utils_module.h"
#include "toolbox/web_service.h"

#include <QUrl>

namespace service {

QString installerAddressToOpen(const QString& answer, const QString& fallback)
{
    const QString trimmed = answer.trimmed();
    const QUrl url(trimmed, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty())
        return trimmed;
    return fallback;
}

QString fetchInstallerAddress()
{
    platform::HttpSocket socket;
    socket.setRequestHeader(QStringLiteral("User-Agent"), webService::userAgent(true));
    const platform::HttpResponse response = socket.get(
        webService::url(QStringLiteral("/Velmo/api.php?get=installURL&lang=") + UtilsModule::currentAppLanguage()), 40);
    return response.succeeded() ? response.text() : QString();
}

} // namespace service
