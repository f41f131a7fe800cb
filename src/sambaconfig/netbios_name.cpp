#include "sambaconfig/netbios_name.h"

#include <algorithm>

namespace sambaconfig {

namespace {

bool allowed(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-';
}

} // namespace

QString netbiosName(const QString& text)
{
    QString name;
    name.reserve(kNetbiosNameLength);
    for (const QChar c : text) {
        if (name.size() == kNetbiosNameLength)
            break;
        if (allowed(c))
            name.append(c.toUpper());
    }
    return name;
}

QString hostNetbiosName(const QString& hostName)
{
    return hostName.toUpper().left(kNetbiosNameLength);
}

QString netbiosNameEdit(const QString& before, const QString& after, int& cursor)
{
    // The part of after that is new: what lies between the longest common start and the common end
    // after the cursor, which an edit leaves behind what it brings in (letter case ignored, as a
    // retyped letter comes back in capitals anyway). A whole new text has its cursor at its end.
    const auto same = [](QChar a, QChar b) { return a == b || a.toCaseFolded() == b.toCaseFolded(); };
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype start = 0;
    while (start < shorter && same(before[start], after[start]))
        ++start;
    const qsizetype tail = std::clamp<qsizetype>(after.size() - cursor, 0, shorter - start);
    qsizetype end = 0;
    while (end < tail && same(before[before.size() - 1 - end], after[after.size() - 1 - end]))
        ++end;
    const QString added = after.mid(start, after.size() - start - end);
    const qsizetype room = std::max<qsizetype>(0, kNetbiosNameLength - start - end);
    const QString ruled = netbiosName(added).left(room);
    // The cursor keeps its place among the kept characters; inside the new ones it follows what of them
    // stays before it.
    const qsizetype addedEnd = start + added.size();
    if (cursor > start && cursor < addedEnd)
        cursor = int(start + std::min(netbiosName(added.left(cursor - start)).size(), ruled.size()));
    else if (cursor >= addedEnd)
        cursor = int(cursor - added.size() + ruled.size());
    return before.left(start) + ruled + before.right(end);
}

bool netbiosKeyRefused(const QString& key)
{
    if (key.size() != 1)
        return false;
    const QChar c = key.front();
    const bool control = c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Other_PrivateUse;
    return !control && !allowed(c);
}

} // namespace sambaconfig
