/*
 * Turns the listing of Samba users into sorted records and supplies the entry text and ordering
 * that other lists share. Lines are sorted before they are parsed, so the users come out in line
 * order.
 */
#include "users/samba_users.h"

#include "platform/text.h"
#include "stores/yield_point.h"

#include <QStringList>

#include <algorithm>

namespace users {

namespace {

bool isNumber(QStringView field)
{
    return !field.isEmpty() && std::all_of(field.begin(), field.end(), [](QChar c) { return c.isDigit(); });
}

} // namespace

bool entryTextBefore(const QString& a, const QString& b)
{
    const int folded = a.compare(b, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : a < b;
}

QList<SambaUser> sambaUsersFromListing(const QString& listing)
{
    QStringList lines = platform::text::normalizeLineBreaks(listing).split(QLatin1Char('\n'));
    std::sort(lines.begin(), lines.end(), entryTextBefore);
    QList<SambaUser> found;
    for (const QString& line : lines) {
        const qsizetype first = line.indexOf(QLatin1Char(':'));
        // In "ann:501:Ann: Lee" the colons are at 3 and 7, so the middle field is the three
        // characters "501" and the full name is "Ann: Lee". A first colon below 1 means none at
        // all or an empty name, and the line is dropped.
        const qsizetype second = first < 1 ? -1 : line.indexOf(QLatin1Char(':'), first + 1);
        if (second > first && isNumber(QStringView(line).mid(first + 1, second - first - 1)))
            found.append({line.left(first), line.mid(second + 1)});
        stores::yieldPoint();
    }
    return found;
}

QString userEntryText(const QString& fullName, const QString& name)
{
    return fullName + QStringLiteral(" (") + name + QLatin1Char(')');
}

} // namespace users
