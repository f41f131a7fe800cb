#include "platform/dictionary.h"

#include "platform/text.h"

#include <QHashSeed>

#include <algorithm>

namespace platform {

namespace {

// FNV-1a over the UTF-16 units with ASCII letters lowered as it goes, then a final mix. Folded
// text hashes to the same as its ASCII spelling in any letter case, so two keys that compare equal
// hash alike on either road of hashOf. nonAscii collects the units' bits: from 0x80 on, the text
// was not ASCII.
quint64 lowerAsciiHash(QStringView text, size_t seed, char16_t& nonAscii)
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
    return h;
}

constexpr qsizetype kFewestSlots = 8;

// Whether count entries fit into a table of size slots: at most three quarters of them are taken,
// which keeps the probing short (the hashes are compared before any key).
bool fits(qsizetype count, qsizetype size)
{
    return count * 4 <= size * 3;
}

} // namespace

quint32 Dictionary::hashOf(QStringView key)
{
    // Keys are hashed without making a folded copy; only text beyond ASCII is folded first. The
    // process's hash seed keeps the probing of crafted keys unpredictable, as for QHash.
    const size_t seed = QHashSeed::globalSeed();
    char16_t units = 0;
    const quint64 h = lowerAsciiHash(key, seed, units);
    if (units < 0x80)
        return quint32(h);
    return quint32(lowerAsciiHash(key.toString().toCaseFolded(), seed, units));
}

bool Dictionary::sameKey(QStringView a, QStringView b)
{
    // On ASCII text, folding letter case is lowering it, which keeps the length.
    if (text::isAscii(a) && text::isAscii(b))
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](QChar x, QChar y) {
                   return text::asciiLower(x.unicode()) == text::asciiLower(y.unicode());
               });
    return a.toString().toCaseFolded() == b.toString().toCaseFolded();
}

qsizetype Dictionary::slotOf(QStringView key, quint32 hash) const
{
    const qsizetype mask = m_slots.size() - 1;
    for (qsizetype i = qsizetype(hash) & mask;; i = (i + 1) & mask) {
        const Slot& slot = m_slots.at(i);
        if (slot.position < 0 || (slot.hash == hash && sameKey(m_entries.at(slot.position).key, key)))
            return i;
    }
}

qsizetype Dictionary::positionOf(QStringView key) const
{
    if (m_slots.isEmpty())
        return -1;
    return m_slots.at(slotOf(key, hashOf(key))).position;
}

void Dictionary::makeRoomFor(qsizetype count)
{
    if (fits(count, m_slots.size()))
        return;
    qsizetype size = kFewestSlots;
    while (!fits(count, size))
        size *= 2;
    QList<Slot> table(size);
    const qsizetype mask = size - 1;
    for (const Slot& slot : std::as_const(m_slots)) {
        if (slot.position < 0)
            continue;
        qsizetype i = qsizetype(slot.hash) & mask;
        while (table.at(i).position >= 0)
            i = (i + 1) & mask;
        table[i] = slot;
    }
    m_slots = std::move(table);
}

void Dictionary::reserve(qsizetype count)
{
    m_entries.reserve(count);
    makeRoomFor(count);
}

Variant Dictionary::value(const QString& key, const Variant& fallback) const
{
    const qsizetype at = positionOf(key);
    return at < 0 ? fallback : m_entries.at(at).value;
}

QString Dictionary::text(const QString& key, const QString& fallback) const
{
    const qsizetype at = positionOf(key);
    return at < 0 ? fallback : m_entries.at(at).value.toString();
}

void Dictionary::setValue(const QString& key, Variant value)
{
    const quint32 hash = hashOf(key);
    qsizetype i = m_slots.isEmpty() ? -1 : slotOf(key, hash);
    if (i >= 0 && m_slots.at(i).position >= 0) {
        m_entries[m_slots.at(i).position].value = std::move(value);
        return;
    }
    if (!fits(m_entries.size() + 1, m_slots.size())) {
        makeRoomFor(m_entries.size() + 1);
        i = slotOf(key, hash);
    }
    m_slots[i] = Slot {qint32(m_entries.size()), hash};
    m_entries.append({key, std::move(value)});
}

bool Dictionary::remove(const QString& key)
{
    if (m_slots.isEmpty())
        return false;
    qsizetype i = slotOf(key, hashOf(key));
    const qint32 at = m_slots.at(i).position;
    if (at < 0)
        return false;
    // The slots probed after the freed one move back where their probing would now stop short.
    const qsizetype mask = m_slots.size() - 1;
    m_slots[i] = Slot {};
    for (qsizetype j = (i + 1) & mask; m_slots.at(j).position >= 0; j = (j + 1) & mask) {
        const qsizetype home = qsizetype(m_slots.at(j).hash) & mask;
        const bool reachable = i <= j ? (i < home && home <= j) : (i < home || home <= j);
        if (reachable)
            continue;
        m_slots[i] = m_slots.at(j);
        m_slots[j] = Slot {};
        i = j;
    }
    m_entries.removeAt(at);
    if (at == m_entries.size()) // removing the last entry leaves every other position valid
        return true;
    for (Slot& slot : m_slots)
        if (slot.position > at)
            --slot.position;
    return true;
}

void Dictionary::clear()
{
    m_entries.clear();
    m_slots.clear();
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
