#include "app/donation.h"

#include "platform/system_log.h"

namespace donation {

// Stand-in until the HTTP client is in the platform layer: the notice is only logged.
void sendDonationNotice()
{
    platform::systemLog(platform::kLogNotice, QStringLiteral("Velmo: donation notice not sent (no HTTP client yet)"));
}

} // namespace donation
