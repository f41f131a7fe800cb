#pragma once
// The local accounts the user window offers for a Samba account: those of the directory records
// whose home folder path contains "Users" and that have no Samba account yet.

#include "users/samba_users.h"

#include "platform/dictionary.h"

#include <QList>
#include <QString>

namespace users {

struct LocalAccount {
    QString shortName; // the record's userid
    QString fullName;  // the record's gecos
    bool operator==(const LocalAccount&) const = default;
};

// From the records as the INI model holds them (section keys "NAME/attribute"): every section whose
// "dir" contains "Users" (letter case ignored), that has both "userid" and "gecos", and whose name is
// no Samba user's name (letter case ignored); sorted by entry text (userEntryText, entryTextBefore).
QList<LocalAccount> accountsToOffer(const platform::Dictionary& records, const QList<SambaUser>& sambaUsers);

} // namespace users
