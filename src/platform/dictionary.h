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

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace platform {

class Dictionary;

// How a dictionary's keys compare: with letter case folded by Unicode's rules (the framework's
// dictionary), or with only ASCII letters' case ignored and every other character as it stands (the
// keys of sections: Samba keeps "[µ]" and "[Μ]", or "[ſ]" and "[s]", apart, which Unicode folds
// together).
enum class KeyCase { Unicode, AsciiOnly };

// Entries that a dictionary holds before they are made: a large number of dictionaries that differ in
// a few values each (the share list's, one per share) keep only what sets them apart until one of
// them is changed or walked as a list. It answers look-ups in place; fill makes the entries.
class DeferredEntries {
public:
    virtual ~DeferredEntries() = default;
    virtual qsizetype count() const = 0;
    // The first entry's key; only called when there are entries.
    virtual const QString& firstKey() const = 0;
    // The value stored under key, letter case ignored, or nothing.
    virtual std::optional<Variant> find(QStringView key) const = 0;
    // Visits the entries in order, each key as the dictionary would hold it.
    virtual void forEach(const std::function<void(const QString& key, const Variant& value)>& visit) const = 0;
    // Adds the entries, in order, to an empty dictionary.
    virtual void fill(Dictionary& into) const = 0;
};

class Dictionary {
public:
    struct Entry {
        QString key;
        Variant value;
    };

    explicit Dictionary(KeyCase keyCase = KeyCase::Unicode);
    // A dictionary that holds the deferred entries; they are made on the first change of one of them,
    // a removal, or a walk of the entries as a list. Entries added meanwhile follow them.
    explicit Dictionary(std::shared_ptr<const DeferredEntries> deferred);
    Dictionary(const Dictionary& other);
    Dictionary(Dictionary&& other) noexcept;
    Dictionary& operator=(const Dictionary& other);
    Dictionary& operator=(Dictionary&& other) noexcept;
    ~Dictionary();

    bool hasKey(const QString& key) const;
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

    int count() const;
    bool isEmpty() const { return count() == 0; }
    // Entries by 0-based index, in insertion order.
    const QString& key(int index) const;
    const Variant& valueAt(int index) const;
    QStringList keys() const;
    const QList<Entry>& entries() const;
    // Visits the entries in order without making deferred ones.
    void forEach(const std::function<void(const QString& key, const Variant& value)>& visit) const;
    // Lets each key, and each text value, share the text of other's entry under the same key where
    // the two are spelt exactly alike, so that the copies are freed: two dictionaries read from the
    // outputs of one text hold most of their texts twice. Nothing readable changes.
    void shareTextsWith(const Dictionary& other);
    // Whether deferred entries are still unmade (for tests and measurements).
    bool holdsDeferredEntries() const { return deferredUnmade(); }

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
    // Keys are hashed and compared with their letter case folded (as m_keyCase says), without a
    // folded copy of them.
    quint32 hashOf(QStringView key) const;
    bool sameKey(QStringView a, QStringView b) const;
    // The position of the key's entry, or -1.
    qsizetype positionOf(QStringView key) const;
    // The slot that holds the key, or the free slot where it would go; the table has slots.
    qsizetype slotOf(QStringView key, quint32 hash) const;
    // Makes the table big enough for count entries.
    void makeRoomFor(qsizetype count);

    // Deferred entries not yet made, with the entries added after them (whose keys none of them
    // has); m_entries and m_slots are empty until they are made. Const calls only read them, so
    // several threads may read the dictionary at once; making happens once.
    struct Deferred;
    bool deferredUnmade() const;
    // Makes the deferred entries, followed by those added meanwhile, into m_entries.
    void makeDeferred() const;
    // Makes them and goes on without them (before a change).
    void dropDeferred();

    KeyCase m_keyCase = KeyCase::Unicode;
    QList<Entry> m_entries;
    QList<Slot> m_slots;
    std::unique_ptr<Deferred> m_deferred;
};

// Dictionaries are shared by reference where the program passes them around (row tags, stored values).
using DictionaryRef = std::shared_ptr<Dictionary>;

inline DictionaryRef newDictionary(KeyCase keyCase = KeyCase::Unicode)
{
    return std::make_shared<Dictionary>(keyCase);
}

} // namespace platform

// Entries move by copying their bytes when the list grows (a QString and a QVariant both allow it).
Q_DECLARE_TYPEINFO(platform::Dictionary::Entry, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(platform::Dictionary::Slot, Q_PRIMITIVE_TYPE);
Q_DECLARE_METATYPE(platform::DictionaryRef)
