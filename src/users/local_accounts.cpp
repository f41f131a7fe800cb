/*
 * Builds the list of local accounts that can still be given a Samba account: it gathers the folded
 * Samba names in a set, walks the records once, and sorts what passes the filters.
 */
#include "users/local_accounts.h"

#include "platform/text.h"
#include "stores/section_key.h"
#include "stores/yield_point.h"

#include <QSet>

#include <algorithm>

namespace users {

QList<LocalAccount> accountsToOffer(const platform::Dictionary& records, const QList<SambaUser>& sambaUsers)
{
    // One look-up per account instead of a walk over every Samba user.
    QSet<QString> sambaNames;
    sambaNames.reserve(sambaUsers.size());
    for (const SambaUser& user : sambaUsers)
        sambaNames.insert(platform::text::caseFolded(user.name));

    QList<LocalAccount> offered;
    // Each account is found through its "dir" entry, so its other attributes do not add it again.
    // For "ann/dir" with the value "/Users/ann", the section is "ann", and "ann/userid" and
    // "ann/gecos" are looked up next.
    for (const platform::Dictionary::Entry& entry : records.entries()) {
        stores::yieldPoint();
        const QString section = stores::sectionOfKey(entry.key).toString();
        if (section.isEmpty() || !platform::text::equals(stores::parameterOfKey(entry.key).toString(), QStringLiteral("dir"))
            || !platform::text::contains(entry.value.toString(), QStringLiteral("Users")))
            continue;
        // Both sides are case-folded, so a Samba user "Ann" also excludes the section "ann".
        if (sambaNames.contains(platform::text::caseFolded(section)))
            continue;
        const QString userid = section + QStringLiteral("/userid");
        const QString gecos = section + QStringLiteral("/gecos");
        if (!records.hasKey(userid) || !records.hasKey(gecos))
            continue;
        offered.append({records.text(userid), records.text(gecos)});
    }
    std::sort(offered.begin(), offered.end(), [](const LocalAccount& a, const LocalAccount& b) {
        return entryTextBefore(userEntryText(a.fullName, a.shortName), userEntryText(b.fullName, b.shortName));
    });
    return offered;
}

} // namespace users
