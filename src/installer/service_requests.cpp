/*
 * Turns the question into an address with apiUrl and returns fetchDocument's result unchanged.
 */
#include "installer/service_requests.h"

#include "toolbox/web_service.h"

namespace installer {

QString askService(const QString& what, const QString& userAgent)
{
    return webService::fetchDocument(webService::apiUrl(what), userAgent);
}

} // namespace installer
