#include "platform/dictionary.h"

namespace platform {

QString Dictionary::fold(const QString& key)
{
    bool upper = false;
    for (const QChar c : key) {
        const char16_t u = c.unicode();
        if (u >= 0x80)
            return key.toCaseFolded();
        upper = upper || (u >= u'A' && u <= u'Z');
    }
    if (!upper)
        return key;
    QString folded = key;
    for (QChar& c : folded) {
        if (c.unicode() >= u'A' && c.unicode() <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return folded;
}

void Dictionary::reserve(qsizetype entries)
{
    m_entries.reserve(entries);
    m_index.reserve(entries);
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

void Dictionary::setValue(const QString& key, const Variant& value)
{
    const QString folded = fold(key);
    const auto it = m_index.constFind(folded);
    if (it != m_index.cend()) {
        m_entries[*it].value = value;
        return;
    }
    m_index.insert(folded, m_entries.size());
    m_entries.append({key, value});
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
