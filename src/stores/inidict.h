#pragma once
// Functions on a dictionary that holds the parameters of one section under section keys
// ("MyShare/guest ok"): its section, a value by plain parameter name, a yes/no parameter, and the
// parameter name at an index. The keys need not be normalised; lookups ignore letter case.

#include "platform/dictionary.h"

#include <QString>

namespace stores::INIDICT {

// The section of the keys (stores::sectionOfKey of the first key, as stored) when every key shares
// it, letter case ignored; an empty text when they differ. No keys: std::out_of_range.
QString section(const platform::Dictionary& d);

// The value under section(d) in the INI model's form + "/" + the trimmed, lower-cased key; an empty
// text when there is none.
QString real_value(const platform::Dictionary& d, const QString& key);

// True when that value is "true", "1" or "yes", letter case ignored. A missing key: KeyNotFoundError.
bool real_boolean(const platform::Dictionary& d, const QString& key);

// The parameter name of the key at index (from 0), as Samba spells it: stores::parameterOfKey, after
// its last "/" (stores::parameterName); an empty text for a key without "/". An index outside the
// keys: std::out_of_range.
QString real_key(const platform::Dictionary& d, int index);

} // namespace stores::INIDICT
