#include "toolbox/donation.h"

#include "toolbox/web_service.h"

namespace donation {

void sendDonationNotice()
{
    // The reply and any failure are of no interest.
    webService::fetchDocument(webService::apiUrl(QStringLiteral("notifyDonation")), webService::userAgent());
}

} // namespace donation
