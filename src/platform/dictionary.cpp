#include "platform/dictionary.h"

#include "platform/text.h"

#include <QVarLengthArray>

#include <algorithm>

namespace platform {

QString Dictionary::fold(const QString& key)
{
    return text::caseFolded(key);
}

Variant Dictionary::value(const QString& key, const Variant& fallback) const
{
    const auto it = m_index.constFind(fold(key));
    return it == m_index.cend() ? fallback : m_entries.at(*it).value;
}

QString Dictionary::text(const QString& key, const QString& fallback) const
{
    const auto it = m_index.constFind(fold(key));
    return it == m_index.cend() ? fallback : m_entries.at(*it).value.toString();
}

void Dictionary::setValue(const QString& key, Variant value)
{
    // One look-up: a key that is not there yet is entered by it and then given its position.
    const qsizetype keysBefore = m_index.size();
    qsizetype& position = m_index[fold(key)];
    if (m_index.size() == keysBefore) {
        m_entries[position].value = std::move(value);
        return;
    }
    position = m_entries.size();
    m_entries.append({key, std::move(value)});
}

bool Dictionary::remove(const QString& key)
{
    const auto it = m_index.find(fold(key));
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
