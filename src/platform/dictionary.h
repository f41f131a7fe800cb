#pragma once
// A dictionary whose keys compare without regard to letter case and which enumerates its entries in
// the order they were first added. Replacing a value keeps the key's first spelling and its place;
// removing an entry and adding it again puts it at the end with the new spelling.

#include "platform/variant.h"

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>

namespace platform {

class Dictionary {
public:
    struct Entry {
        QString key;
        Variant value;
    };

    bool hasKey(const QString& key) const { return m_index.contains(IndexKey{key}); }
    // The value stored under key, or fallback when there is none.
    Variant value(const QString& key, const Variant& fallback = {}) const;
    // The text of the value stored under key, or fallback.
    QString text(const QString& key, const QString& fallback = {}) const;
    void setValue(const QString& key, Variant value);
    // Removes the entry; returns whether there was one.
    bool remove(const QString& key);
    void clear();
    // Makes room for count entries in all, so that filling the dictionary does not grow it step by step.
    void reserve(qsizetype count)
    {
        m_entries.reserve(count);
        m_index.reserve(count);
    }

    int count() const { return int(m_entries.size()); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    // Entries by 0-based index, in insertion order.
    const QString& key(int index) const { return m_entries.at(index).key; }
    const Variant& valueAt(int index) const { return m_entries.at(index).value; }
    QStringList keys() const;
    const QList<Entry>& entries() const { return m_entries; }

    bool operator==(const Dictionary& other) const;

private:
    // A key as the index holds it: hashed and compared with its letter case folded, without keeping a
    // folded copy of it.
    struct IndexKey {
        QString text;
        bool operator==(const IndexKey& other) const;
        size_t hash(size_t seed) const;
        friend size_t qHash(const IndexKey& key, size_t seed) { return key.hash(seed); }
    };

    QList<Entry> m_entries;
    QHash<IndexKey, qsizetype> m_index; // key -> position in m_entries
};

// Dictionaries are shared by reference where the program passes them around (row tags, stored values).
using DictionaryRef = std::shared_ptr<Dictionary>;

inline DictionaryRef newDictionary()
{
    return std::make_shared<Dictionary>();
}

} // namespace platform

// Entries move by copying their bytes when the list grows (a QString and a QVariant both allow it).
Q_DECLARE_TYPEINFO(platform::Dictionary::Entry, Q_RELOCATABLE_TYPE);
Q_DECLARE_METATYPE(platform::DictionaryRef)
