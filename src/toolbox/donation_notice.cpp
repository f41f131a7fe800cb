#include "toolbox/donation.h"

#include "platform/http_socket.h"
#include "toolbox/utils_module.h"
#include "toolbox/web_service.h"

namespace donation {

namespace {
constexpr int kNoticeTimeoutSeconds = 40;
} // namespace

void sendDonationNotice()
{
    // A socket of its own for the one request; the reply and any failure are of no interest.
    platform::HttpSocket socket;
    socket.setRequestHeader(QStringLiteral("User-Agent"), webService::userAgent());
    socket.get(webService::url(QStringLiteral("/Velmo/api.php?get=notifyDonation&lang=") +
                               UtilsModule::currentAppLanguage()),
               kNoticeTimeoutSeconds);
}

} // namespace donation
