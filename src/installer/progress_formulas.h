#pragma once
// The numbers the installer sheet shows while the image downloads.

#include <QString>

namespace installer {

// Decimal megabytes cut to two decimals, in integer hundredths (so 1,150,000 bytes read "1.15"),
// written as the shortest decimal text: "45", "22.5", "1.23", "0.05".
QString megabytesText(qint64 bytes);

// "Downloaded 1.23 of 45 Megabytes…" (the first word from the message catalogue).
QString downloadText(qint64 received, qint64 total);

// The download bar's value: received × 100 / total in 64 bits, fraction dropped, within 0 to 100
// (97 of 97 bytes gives 100). 0 while the total is unknown.
int downloadBarValue(qint64 received, qint64 total);

} // namespace installer
