#include "platform/dictionary.h"

#include "platform/text.h"

#include <algorithm>

namespace platform {

bool Dictionary::IndexKey::operator==(const IndexKey& other) const
{
    // On ASCII text, folding letter case is lowering it, which keeps the length.
    if (text::isAscii(text) && text::isAscii(other.text))
        return text.size() == other.text.size()
            && std::equal(text.begin(), text.end(), other.text.begin(), [](QChar a, QChar b) {
                   return text::asciiLower(a.unicode()) == text::asciiLower(b.unicode());
               });
    return text.toCaseFolded() == other.text.toCaseFolded();
}

namespace {

// FNV-1a over the UTF-16 units with ASCII letters lowered as it goes, then a final mix. Folded
// text hashes to the same as its ASCII spelling in any letter case, so two keys that compare equal
// hash alike on either road of IndexKey::hash. nonAscii collects the units' bits: from 0x80 on,
// the text was not ASCII.
size_t lowerAsciiHash(QStringView text, size_t seed, char16_t& nonAscii)
{
    quint64 h = 0xcbf29ce484222325ull ^ quint64(seed);
    char16_t all = 0;
    for (const QChar c : text) {
        all |= c.unicode();
        h = (h ^ text::asciiLower(c.unicode())) * 0x100000001b3ull;
    }
    nonAscii = all;
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return size_t(h);
}

} // namespace

size_t Dictionary::IndexKey::hash(size_t seed) const
{
    // Keys are hashed without making a folded copy; only text beyond ASCII is folded first.
    char16_t units = 0;
    const size_t h = lowerAsciiHash(text, seed, units);
    if (units < 0x80)
        return h;
    return lowerAsciiHash(text.toCaseFolded(), seed, units);
}

Variant Dictionary::value(const QString& key, const Variant& fallback) const
{
    const auto it = m_index.constFind(IndexKey{key});
    return it == m_index.cend() ? fallback : m_entries.at(*it).value;
}

QString Dictionary::text(const QString& key, const QString& fallback) const
{
    const auto it = m_index.constFind(IndexKey{key});
    return it == m_index.cend() ? fallback : m_entries.at(*it).value.toString();
}

void Dictionary::setValue(const QString& key, Variant value)
{
    // One look-up: a key that is not there yet is entered by it and then given its position.
    const qsizetype keysBefore = m_index.size();
    qsizetype& position = m_index[IndexKey{key}];
    if (m_index.size() == keysBefore) {
        m_entries[position].value = std::move(value);
        return;
    }
    position = m_entries.size();
    m_entries.append({key, std::move(value)});
}

bool Dictionary::remove(const QString& key)
{
    const auto it = m_index.find(IndexKey{key});
    if (it == m_index.end())
        return false;
    const qsizetype at = *it;
    m_index.erase(it);
    m_entries.removeAt(at);
    if (at == m_entries.size()) // removing the last entry leaves every other position valid
        return true;
    for (auto& position : m_index)
        if (position > at)
            --position;
    return true;
}

void Dictionary::clear()
{
    m_entries.clear();
    m_index.clear();
}

QStringList Dictionary::keys() const
{
    QStringList result;
    result.reserve(m_entries.size());
    for (const auto& e : m_entries)
        result.append(e.key);
    return result;
}

bool Dictionary::operator==(const Dictionary& other) const
{
    if (count() != other.count())
        return false;
    for (const auto& e : m_entries) {
        if (!other.hasKey(e.key) || other.value(e.key) != e.value)
            return false;
    }
    return true;
}

} // namespace platform
