#include "sambaconfig/netbios_name.h"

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

bool netbiosKeyRefused(const QString& key)
{
    if (key.size() != 1)
        return false;
    const QChar c = key.front();
    const bool control = c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Other_PrivateUse;
    return !control && !allowed(c);
}

} // namespace sambaconfig
