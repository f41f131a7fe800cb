#include "toolbox/web_service.h"

#include "platform/http_socket.h"
#include "platform/system_version.h"
#include "toolbox/identity.h"
#include "toolbox/utils_module.h"

namespace webService {

QString baseUrl()
{
    QString base = qEnvironmentVariable("VELMO_SERVICE_URL");
    if (base.isEmpty())
        base = QStringLiteral("http://") + identity::makerHost();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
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
    return response.succeeded() ? response.text() : QString();
}

} // namespace webService
