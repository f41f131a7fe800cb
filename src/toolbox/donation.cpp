/*
 * Decides at start whether the donation reminder is due, from two stored preferences and the tick
 * counter, and builds the address of the donation page. decideReminderAtStart passes the stored
 * values to donatedValue and reminderDue, which work on their arguments alone and touch no
 * storage. storeLastReminded writes the tick count from which a later decision measures.
 */
#include "toolbox/donation.h"

#include "platform/preferences_domain.h"
#include "platform/text.h"
#include "platform/ticks.h"
#include "toolbox/identity.h"

namespace donation {

namespace {

const QString kDonated = QStringLiteral("donated");
const QString kLastReminded = QStringLiteral("lastReminded");

} // namespace

bool donatedValue(const platform::Variant& stored)
{
    // Only these types are converted; a missing value or one of another type falls to the default
    // and counts as not donated.
    switch (stored.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::QString:
        return stored.toBool();
    default:
        return false;
    }
}

bool reminderDue(const platform::Variant& lastReminded, std::int32_t now)
{
    if (platform::isNil(lastReminded))
        return true;
    // With 1000 stored, the reminder stays away at tick 5185000 (distance 5184000) and is due at
    // 5185001, because the comparison is strict.
    const std::int32_t then = platform::text::valInt(lastReminded.toString());
    // Measured across the counter's wrap, so that a value stored just before the wrap does not make
    // the sum overflow and the reminder come back at once.
    return platform::ticksBetween(then, now) > kReminderIntervalTicks;
}

bool decideReminderAtStart()
{
    const bool donated = donatedValue(platform::copyAppValue(kDonated));
    // Writes the value back as a Boolean, so a stored text "1" becomes True and a missing value
    // becomes False.
    platform::setAppValue(kDonated, donated);
    bool due = false;
    if (!donated)
        due = reminderDue(platform::copyAppValue(kLastReminded), platform::ticks());
    platform::appSynchronize();
    return due;
}

void storeLastReminded()
{
    platform::setAppValue(kLastReminded, QString::number(platform::ticks()));
    platform::appSynchronize();
}

} // namespace donation

QString DonationURL()
{
    // Values percent-encoded with lower-case hexadecimal digits, as the payment service's form wants.
    const QString business = QStringLiteral("donations%40velmo%2eexample%2eorg");
    // The return address is itself a query value, so its own colon, slashes, dots and question
    // mark are encoded too. It ends in an encoded "get=", to which the outcome's name is appended
    // below.
    const QString returnBase = QStringLiteral("http%3a%2f%2f") +
                               QString(identity::makerHost()).replace(QLatin1Char('.'), QStringLiteral("%2e")) +
                               QStringLiteral("%2fVelmo%2fapi%2ephp%3fget%3d");
    return QStringLiteral("https://www.paypal.com/cgi-bin/webscr?cmd=_donations") +
           QStringLiteral("&business=") + business + QStringLiteral("&lc=US") + QStringLiteral("&item_name=Tolm") +
           QStringLiteral("&item_number=Velmo%2d1") + QStringLiteral("&no_note=1") +
           QStringLiteral("&no_shipping=2") + QStringLiteral("&rm=1") + QStringLiteral("&return=") + returnBase +
           QStringLiteral("successDonation") + QStringLiteral("&cancel_return=") + returnBase +
           QStringLiteral("cancelDonation") + QStringLiteral("&currency_code=USD") +
           QStringLiteral("&bn=PP%2dDonationsBF%3abtn_donateCC_LG%2egif%3aNonHosted");
}
