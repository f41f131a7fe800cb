/*
 * Integer arithmetic and text assembly for the download display: downloadText formats both byte
 * counts through megabytesText, while downloadBarValue works from the raw counts.
 */
#include "installer/progress_formulas.h"

#include "toolbox/translation_strings.h"

#include <algorithm>

namespace installer {

QString megabytesText(qint64 bytes)
{
    const qint64 hundredths = std::max<qint64>(0, bytes) / 10000;
    QString text = QString::number(hundredths / 100);
    const qint64 fraction = hundredths % 100;
    if (fraction != 0) {
        // The tenths digit is written even when it is zero: 50,000 bytes make 5 hundredths, so
        // "0.05", while 22,500,000 bytes leave 50, so "22.5".
        text += QLatin1Char('.') + QString::number(fraction / 10);
        if (fraction % 10 != 0)
            text += QString::number(fraction % 10);
    }
    return text;
}

QString downloadText(qint64 received, qint64 total)
{
    return translationStrings::Downloaded() + QLatin1Char(' ') + megabytesText(received) +
           QStringLiteral(" of ") + megabytesText(total) + QStringLiteral(" Megabytes\u2026");
}

int downloadBarValue(qint64 received, qint64 total)
{
    if (total <= 0 || received <= 0)
        return 0;
    return static_cast<int>(std::min<qint64>(100, received * 100 / total));
}

} // namespace installer
