/*
 * Answers questions put by plain parameter name to a dictionary whose keys carry their section.
 * Lookups by name first derive the section from the keys, then build the full key and ask for it;
 * nothing is remembered, so each one walks the keys again.
 */
#include "stores/inidict.h"

#include "platform/text.h"
#include "stores/section_key.h"
#include "stores/yield_point.h"
#include "stores/store_errors.h"

#include <stdexcept>

namespace stores::INIDICT {

using namespace platform;

namespace {

// "Guest OK " asked of keys under "MyShare" becomes "MYSHARE/guest ok". Where the keys' sections
// differ, section() gives an empty text and the key looked up begins with "/".
QString sectionKey(const Dictionary& d, const QString& key)
{
    // A parameter name's own "/" is held in the key as kSlashInParameter, as real_key gave it back.
    return sectionName(section(d)) + u'/' + parameterKeyPart(text::lower(trimmedSambaBlanks(key).toString()));
}

} // namespace

QString section(const Dictionary& d)
{
    if (d.isEmpty())
        throw std::out_of_range("The dictionary holds no keys.");
    const QString candidate = sectionOfKey(d.key(0)).toString();
    for (int i = 0; i < d.count(); ++i) {
        if (sectionOfKey(d.key(i)).compare(candidate, Qt::CaseInsensitive) != 0)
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
    // Tested first, as the empty text of a missing key would pass for false.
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
    return parameterName(parameterOfKey(d.key(index)));
}

} // namespace stores::INIDICT
