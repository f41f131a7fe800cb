#include "platform/dictionary.h"

#include "platform/text.h"

#include <QHashSeed>

#include <algorithm>
#include <atomic>
#include <mutex>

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

struct Dictionary::Deferred {
    std::shared_ptr<const DeferredEntries> entries;
    qsizetype count = 0; // of entries
    Dictionary added;    // a plain dictionary
    std::once_flag making;
    std::atomic<bool> made {false};
};

Dictionary::Dictionary(std::shared_ptr<const DeferredEntries> deferred)
{
    if (!deferred)
        return;
    m_deferred = std::make_unique<Deferred>();
    m_deferred->count = deferred->count();
    m_deferred->entries = std::move(deferred);
}

Dictionary::Dictionary(const Dictionary& other)
{
    *this = other;
}

Dictionary::Dictionary(KeyCase keyCase) : m_keyCase(keyCase) {}
Dictionary::Dictionary(Dictionary&& other) noexcept = default;
Dictionary& Dictionary::operator=(Dictionary&& other) noexcept = default;
Dictionary::~Dictionary() = default;

Dictionary& Dictionary::operator=(const Dictionary& other)
{
    if (this == &other)
        return *this;
    m_deferred.reset();
    m_keyCase = other.m_keyCase;
    if (other.deferredUnmade()) {
        // What the other holds unmade is never changed while it is unmade: both share it.
        m_deferred = std::make_unique<Deferred>();
        m_deferred->entries = other.m_deferred->entries;
        m_deferred->count = other.m_deferred->count;
        m_deferred->added = other.m_deferred->added;
        // Assigned empty rather than cleared: clearing a list shared with another copies its room.
        m_entries = {};
        m_slots = {};
    } else {
        m_entries = other.m_entries;
        m_slots = other.m_slots;
    }
    return *this;
}

bool Dictionary::deferredUnmade() const
{
    return m_deferred && !m_deferred->made.load(std::memory_order_acquire);
}

void Dictionary::makeDeferred() const
{
    if (!m_deferred)
        return;
    std::call_once(m_deferred->making, [this] {
        Dictionary made(m_keyCase);
        made.reserve(m_deferred->count + m_deferred->added.count());
        m_deferred->entries->fill(made);
        for (const Entry& entry : m_deferred->added.m_entries)
            made.setValue(entry.key, entry.value);
        // Readers that found the entries unmade look at the deferred ones only, never at these.
        auto* self = const_cast<Dictionary*>(this);
        self->m_entries = std::move(made.m_entries);
        self->m_slots = std::move(made.m_slots);
        m_deferred->made.store(true, std::memory_order_release);
    });
}

void Dictionary::dropDeferred()
{
    makeDeferred();
    m_deferred.reset();
}

int Dictionary::count() const
{
    if (deferredUnmade())
        return int(m_deferred->count + m_deferred->added.count());
    return int(m_entries.size());
}

const QString& Dictionary::key(int index) const
{
    if (deferredUnmade()) {
        if (index == 0 && m_deferred->count > 0)
            return m_deferred->entries->firstKey();
        if (index >= m_deferred->count && index - m_deferred->count < m_deferred->added.count())
            return m_deferred->added.key(int(index - m_deferred->count));
        makeDeferred();
    }
    return m_entries.at(index).key;
}

const Variant& Dictionary::valueAt(int index) const
{
    if (deferredUnmade()) {
        if (index >= m_deferred->count && index - m_deferred->count < m_deferred->added.count())
            return m_deferred->added.valueAt(int(index - m_deferred->count));
        makeDeferred();
    }
    return m_entries.at(index).value;
}

const QList<Dictionary::Entry>& Dictionary::entries() const
{
    makeDeferred();
    return m_entries;
}

void Dictionary::forEach(const std::function<void(const QString&, const Variant&)>& visit) const
{
    if (deferredUnmade()) {
        m_deferred->entries->forEach(visit);
        for (const Entry& entry : m_deferred->added.m_entries)
            visit(entry.key, entry.value);
        return;
    }
    for (const Entry& entry : m_entries)
        visit(entry.key, entry.value);
}

bool Dictionary::hasKey(const QString& key) const
{
    if (deferredUnmade())
        return m_deferred->added.hasKey(key) || m_deferred->entries->find(key).has_value();
    return positionOf(key) >= 0;
}

quint32 Dictionary::hashOf(QStringView key) const
{
    // Keys are hashed without making a folded copy; only text beyond ASCII is folded first. The
    // process's hash seed keeps the probing of crafted keys unpredictable, as for QHash.
    const size_t seed = QHashSeed::globalSeed();
    char16_t units = 0;
    const quint64 h = lowerAsciiHash(key, seed, units);
    if (units < 0x80 || m_keyCase == KeyCase::AsciiOnly)
        return quint32(h);
    return quint32(lowerAsciiHash(text::caseFolded(key.toString()), seed, units));
}

bool Dictionary::sameKey(QStringView a, QStringView b) const
{
    // On ASCII text, folding letter case is lowering it, which keeps the length.
    if (m_keyCase == KeyCase::AsciiOnly || (text::isAscii(a) && text::isAscii(b)))
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](QChar x, QChar y) {
                   return text::asciiLower(x.unicode()) == text::asciiLower(y.unicode());
               });
    return text::caseFolded(a.toString()) == text::caseFolded(b.toString());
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
    if (m_deferred)
        dropDeferred();
    m_entries.reserve(count);
    makeRoomFor(count);
}

Variant Dictionary::value(const QString& key, const Variant& fallback) const
{
    if (deferredUnmade()) {
        if (m_deferred->added.hasKey(key))
            return m_deferred->added.value(key);
        return m_deferred->entries->find(key).value_or(fallback);
    }
    const qsizetype at = positionOf(key);
    return at < 0 ? fallback : m_entries.at(at).value;
}

QString Dictionary::text(const QString& key, const QString& fallback) const
{
    if (deferredUnmade()) {
        if (m_deferred->added.hasKey(key))
            return m_deferred->added.text(key);
        const std::optional<Variant> found = m_deferred->entries->find(key);
        return found ? found->toString() : fallback;
    }
    const qsizetype at = positionOf(key);
    return at < 0 ? fallback : m_entries.at(at).value.toString();
}

void Dictionary::setValue(const QString& key, Variant value)
{
    if (m_deferred) {
        // An entry added after the deferred ones waits with them; a change of one of them makes them.
        if (deferredUnmade() && !m_deferred->entries->find(key)) {
            m_deferred->added.setValue(key, std::move(value));
            return;
        }
        dropDeferred();
    }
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
    if (m_deferred)
        dropDeferred();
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
    m_deferred.reset();
    // Assigned empty rather than cleared: clearing a list shared with a copy allocates its room anew.
    m_entries = {};
    m_slots = {};
}

void Dictionary::shareTextsWith(const Dictionary& other)
{
    if (m_deferred || other.deferredUnmade() || other.m_slots.isEmpty())
        return;
    for (Entry& entry : m_entries) {
        const qsizetype at = other.positionOf(entry.key);
        if (at < 0)
            continue;
        const Entry& theirs = other.m_entries.at(at);
        if (theirs.key == entry.key)
            entry.key = theirs.key;
        if (entry.value.typeId() == QMetaType::QString && theirs.value.typeId() == QMetaType::QString
            && *static_cast<const QString*>(entry.value.constData()) == *static_cast<const QString*>(theirs.value.constData()))
            entry.value = theirs.value;
    }
}

QStringList Dictionary::keys() const
{
    QStringList result;
    const QList<Entry>& all = entries();
    result.reserve(all.size());
    for (const auto& e : all)
        result.append(e.key);
    return result;
}

bool Dictionary::operator==(const Dictionary& other) const
{
    if (count() != other.count())
        return false;
    for (const auto& e : entries()) {
        if (!other.hasKey(e.key) || other.value(e.key) != e.value)
            return false;
    }
    return true;
}

} // namespace platform
