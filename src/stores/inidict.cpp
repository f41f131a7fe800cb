#include "stores/inidict.h"

#include "platform/text.h"
#include "stores/yield_point.h"
#include "stores/store_errors.h"

#include <stdexcept>

namespace stores::INIDICT {

using namespace platform;

namespace {

QString sectionPart(const QString& key)
{
    const qsizetype slash = key.indexOf(u'/');
    return slash < 0 ? key : key.left(slash);
}

QString sectionKey(const Dictionary& d, const QString& key)
{
    return text::upper(text::trim(section(d))) + u'/' + text::lower(text::trim(key));
}

} // namespace

QString section(const Dictionary& d)
{
    if (d.isEmpty())
        throw std::out_of_range("The dictionary holds no keys.");
    const QString candidate = sectionPart(d.key(0));
    for (int i = 0; i < d.count(); ++i) {
        if (!text::equals(sectionPart(d.key(i)), candidate))
            return {};
        yieldPoint();
    }
    return candidate;
}

QString real_value(const Dictionary& d, const QString& key)
{
    return d.text(sectionKey(d, key));
}

bool real_boolean(const Dictionary& d, const QString& key)
{
    const QString fullKey = sectionKey(d, key);
    if (!d.hasKey(fullKey))
        throw KeyNotFoundError(fullKey);
    const QString value = d.text(fullKey);
    return text::equals(value, QStringLiteral("true")) || text::equals(value, QStringLiteral("1"))
        || text::equals(value, QStringLiteral("yes"));
}

QString real_key(const Dictionary& d, int index)
{
    if (index < 0 || index >= d.count())
        throw std::out_of_range("No key at that index.");
    return text::nthField(d.key(index), QStringLiteral("/"), 2);
}

} // namespace stores::INIDICT
