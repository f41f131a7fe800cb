#include "toolbox/web_service.h"

#include "platform/http_socket.h"
#include "platform/system_version.h"
#include "toolbox/identity.h"
#include "toolbox/utils_module.h"

#include <QUrl>

namespace webService {

QString baseUrl()
{
    QString base = qEnvironmentVariable("VELMO_SERVICE_URL");
    if (base.isEmpty())
        base = QStringLiteral("https://") + identity::makerHost();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

bool isProtectedAddress(const QString& url)
{
    // An address another reader might split elsewhere (a user part, a backslash) is none.
    const QUrl address(url, QUrl::StrictMode);
    if (!address.isValid() || !address.userInfo().isEmpty() || url.contains(u'\\'))
        return false;
    const QString scheme = address.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return !address.host().isEmpty();
    // The host as the HTTP layer reaches it, which is without a proxy.
    return scheme == QLatin1String("http") && platform::connectsToLoopback(url);
}

QString url(const QString& pathAndQuery)
{
    return baseUrl() + pathAndQuery;
}

QString apiUrl(const QString& what)
{
    return url(QStringLiteral("/Velmo/api.php?get=") + what + QStringLiteral("&lang=")
               + UtilsModule::currentAppLanguage());
}

QString userAgent(bool blankBeforeParenthesis)
{
    return identity::appName() + QLatin1Char('/') + UtilsModule::AppVersion_Long() +
           (blankBeforeParenthesis ? QStringLiteral(" ") : QString()) + QStringLiteral("(Macintosh; ") +
           platform::systemVersionText() + QLatin1Char(')');
}

QString fetchDocument(const QString& url, const QString& userAgent, int timeoutSeconds)
{
    platform::HttpSocket socket;
    socket.setRequestHeader(QStringLiteral("User-Agent"), userAgent);
    const platform::HttpResponse response = socket.get(url, timeoutSeconds);
    // A redirect must not carry an answer asked on a protected road over an open one.
    if (isProtectedAddress(url) && !isProtectedAddress(response.finalUrl))
        return QString();
    return response.succeeded() ? response.text() : QString();
}

} // namespace webService
