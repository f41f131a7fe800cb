#include "installer/service_requests.h"

#include "platform/http_socket.h"
#include "toolbox/utils_module.h"
#include "toolbox/web_service.h"

namespace installer {

QString askService(platform::HttpSocket& client, const QString& what)
{
    const platform::HttpResponse answer = client.get(
        webService::url(QStringLiteral("/Velmo/api.php?get=") + what + QStringLiteral("&lang=") +
                        UtilsModule::currentAppLanguage()),
        40);
    return answer.succeeded() ? answer.text() : QString();
}

} // namespace installer
