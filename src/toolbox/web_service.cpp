#include "toolbox/web_service.h"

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

QString userAgent(bool blankBeforeParenthesis)
{
    return identity::appName() + QLatin1Char('/') + UtilsModule::AppVersion_Long() +
           (blankBeforeParenthesis ? QStringLiteral(" ") : QString()) + QStringLiteral("(Macintosh; ") +
           platform::systemVersionText() + QLatin1Char(')');
}

} // namespace webService
