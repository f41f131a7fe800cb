#pragma once
// A dictionary whose keys compare without regard to letter case and which enumerates its entries in
// the order they were first added. Replacing a value keeps the key's first spelling and its place;
// removing an entry and adding it again puts it at the end with the new spelling.

#include "platform/variant.h"

#include <QStringView>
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

    bool hasKey(const QString& key) const { return positionOf(key) >= 0; }
    // The value stored under key, or fallback when there is none.
    Variant value(const QString& key, const Variant& fallback = {}) const;
    // The text of the value stored under key, or fallback.
    QString text(const QString& key, const QString& fallback = {}) const;
    void setValue(const QString& key, Variant value);
    // Removes the entry; returns whether there was one.
    bool remove(const QString& key);
    void clear();
    // Makes room for count entries in all, so that filling the dictionary does not grow it step by step.
    void reserve(qsizetype count);

    int count() const { return int(m_entries.size()); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    // Entries by 0-based index, in insertion order.
    const QString& key(int index) const { return m_entries.at(index).key; }
    const Variant& valueAt(int index) const { return m_entries.at(index).value; }
    QStringList keys() const;
    const QList<Entry>& entries() const { return m_entries; }

    bool operator==(const Dictionary& other) const;

    // A slot of the index: the position of an entry in the entries and its key's hash.
    struct Slot {
        qint32 position = -1; // -1: a free slot
        quint32 hash = 0;
    };

private:
    // The index is an open-addressing table of positions, probed in turn from the key's hash: a
    // power-of-two number of slots, at most three quarters of them taken (none while there are no
    // entries).
    // Keys are hashed and compared with their letter case folded, without a folded copy of them.
    static quint32 hashOf(QStringView key);
    static bool sameKey(QStringView a, QStringView b);
    // The position of the key's entry, or -1.
    qsizetype positionOf(QStringView key) const;
    // The slot that holds the key, or the free slot where it would go; the table has slots.
    qsizetype slotOf(QStringView key, quint32 hash) const;
    // Makes the table big enough for count entries.
    void makeRoomFor(qsizetype count);

    QList<Entry> m_entries;
    QList<Slot> m_slots;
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
Q_DECLARE_TYPEINFO(platform::Dictionary::Slot, Q_PRIMITIVE_TYPE);
Q_DECLARE_METATYPE(platform::DictionaryRef)
