#include "platform/dictionary.h"

#include "platform/text.h"

#include <QVarLengthArray>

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

size_t Dictionary::IndexKey::hash(size_t seed) const
{
    if (!text::isAscii(text))
        return qHash(text.toCaseFolded(), seed);
    // The folded text is made on the stack: most keys are short.
    QVarLengthArray<char16_t, 128> folded(text.size());
    std::transform(text.begin(), text.end(), folded.begin(), [](QChar c) { return text::asciiLower(c.unicode()); });
    return qHash(QStringView(folded.data(), folded.size()), seed);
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
