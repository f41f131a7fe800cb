#pragma once
// The Samba users as the privileged tool's "listusers" reports them (pdbedit's listing: one line per
// user, "name:uid:full name").

#include <QList>
#include <QString>

namespace users {

struct SambaUser {
    QString name;
    QString fullName;
    bool operator==(const SambaUser&) const = default;
};

// The users of a listing, in the order of their whole lines (letter case ignored, then code points).
// A line counts when its second field is a number; the full name is everything after the second
// colon, so a full name may itself hold colons. Other lines (empty ones, the tool's "ERROR -" line)
// are dropped.
QList<SambaUser> sambaUsersFromListing(const QString& listing);

// The text of a row or an entry: the full name, a blank and the user name in parentheses.
QString userEntryText(const QString& fullName, const QString& name);

// The order of the window's sorts: letter case ignored, texts equal but for case in code-point order.
bool entryTextBefore(const QString& a, const QString& b);

} // namespace users
