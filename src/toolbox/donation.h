#pragma once
// The donation scheme: three values in the application's preferences domain, the start-up rule that
// decides whether the reminder is due, and the address of the donation page.
//
// Keys (written and read directly in the application's domain, not through the preference store):
//   "donated"          Boolean: the user has ticked "I've Donated!"
//   "lastReminded"     text: the tick count, in decimal, when the donation sheet was last answered
//   "notifiedDonation" Boolean: the one-time notice to the maker's web service has been sent

#include "platform/variant.h"

#include <QString>

#include <cstdint>

namespace donation {

inline constexpr std::int32_t kReminderIntervalTicks = 5184000; // 24 hours

// The start-up rule: reads "donated" (missing: False) and writes it back; when it is not True, the
// reminder is due when "lastReminded" is missing or more than 24 hours of ticks lie between it and
// now. Synchronizes the domain in every case. Returns whether the reminder is due.
bool decideReminderAtStart();

// Whether a stored "lastReminded" makes the reminder due at the tick count now. Missing: due. The
// distance is measured across the counter's wrap; a stored value ahead of now (the system restarted
// since) keeps the reminder away until now passes it by the interval.
bool reminderDue(const platform::Variant& lastReminded, std::int32_t now);

// How the program reads a stored "donated" (a value another program may have written): a Boolean as
// it is, a number or a text as the framework converts them ("true", "1" True; "", "0", "false" False),
// anything else False.
bool donatedValue(const platform::Variant& stored);

// Stores the current tick count as "lastReminded" and synchronizes the domain.
void storeLastReminded();

// The one-time notice to the maker's web service that the user has donated: a GET of
// "/Velmo/api.php?get=notifyDonation&lang=" + the language code, waiting at most 40 seconds. The reply
// and any failure are ignored.
void sendDonationNotice();

} // namespace donation

// The donation page at the payment service, with its query already percent-encoded.
QString DonationURL();
