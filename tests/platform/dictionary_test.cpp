/*
 * Checks a dictionary that maps text keys to variants, ignores their case and keeps them in the
 * order they were added. Most tests fill one through setValue and read it back by key, by place or
 * as a whole; one compares long runs of changes with a plain list. The tests near the end build
 * dictionaries on a DeferredEntries source, which answers look-ups itself and is copied in by
 * fill() when a change or a full listing needs it. The source counts its fills, so the tests can
 * tell when that happened and that it happened once.
 */
#include "platform/dictionary.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

using platform::Dictionary;

TEST(Dictionary, KeysIgnoreCaseAndKeepTheirFirstSpellingAndPlace)
{
    Dictionary d;
    d.setValue("Homes/Path", "/Users");
    d.setValue("GLOBAL/workgroup", "WG");
    d.setValue("homes/PATH", "/home"); // replaces, keeps spelling and place

    ASSERT_EQ(d.count(), 2);
    EXPECT_EQ(d.key(0), "Homes/Path");
    EXPECT_EQ(d.text("HOMES/path"), "/home");
    EXPECT_EQ(d.keys(), (QStringList {"Homes/Path", "GLOBAL/workgroup"}));
    EXPECT_TRUE(d.hasKey("global/WORKGROUP"));
    EXPECT_EQ(d.value("missing", 7).toInt(), 7);
}

TEST(Dictionary, KeysOutsideAsciiFoldAsUnicodeSays)
{
    // ASCII keys take a short road; a key with any other character is folded by Unicode's rules. A
    // dictionary of section keys ignores the case of ASCII letters only: Samba tells "[µ]" from
    // "[Μ]" and "[ſ]" from "[s]".
    const struct {
        // Both spellings are UTF-8 bytes, which is why they go through fromUtf8 below.
        const char* stored;
        const char* asked;
        bool found;          // folded by Unicode's rules
        bool foundAsciiOnly; // KeyCase::AsciiOnly
    } cases[] = {
        {"MUSIC/Guest OK", "music/guest ok", true, true},
        {"\xc3\x84RGER/path", "\xc3\xa4rger/PATH", true, false}, // Ä and ä
        {"\xc3\x84RGER/path", "\xc3\x84rger/PATH", true, true},  // Ä as it stands
        {"\xce\xa3OFIA/path", "\xcf\x83ofia/path", true, false}, // Σ and σ
        {"\xc2\xb5/path", "\xce\x9c/path", true, false},         // µ and Μ
        {"\xc5\xbf/path", "s/path", true, false},                 // ſ and s
        {"A@[`{/x", "a@[`{/X", true, true},                       // the characters around the letters stay
        {"A@/x", "a`/x", false, false},
    };
    for (const auto& c : cases) {
        for (const platform::KeyCase keyCase : {platform::KeyCase::Unicode, platform::KeyCase::AsciiOnly}) {
            // The same pair may be one key or two, depending on the key case: "ÄRGER/path" and
            // "ärger/PATH" match by Unicode's rules but differ when only ASCII letters fold.
            const bool found = keyCase == platform::KeyCase::Unicode ? c.found : c.foundAsciiOnly;
            Dictionary d(keyCase);
            d.setValue(QString::fromUtf8(c.stored), 1);
            EXPECT_EQ(d.hasKey(QString::fromUtf8(c.asked)), found) << c.stored;
            d.setValue(QString::fromUtf8(c.asked), 2);
            // Writing the asked spelling replaces the entry if the two are one key, leaving 1, and
            // adds a second entry otherwise.
            EXPECT_EQ(d.count(), found ? 1 : 2) << c.stored;
            // Copies compare as their original does.
            Dictionary assigned;
            // The target was made with the default key case, so assignment has to bring over the
            // way of comparing along with the entries.
            assigned = d;
            // This key is already in the copy, so writing it again must not add an entry.
            assigned.setValue(QString::fromUtf8(c.stored), 3);
            EXPECT_EQ(assigned.count(), d.count()) << c.stored;
            // True in every case, since the asked spelling was itself written to d above.
            EXPECT_EQ(Dictionary(d).hasKey(QString::fromUtf8(c.asked)), true);
        }
    }
}

TEST(Dictionary, RemovingKeepsTheOrderOfTheRest)
{
    Dictionary d;
    for (const char* k : {"a", "b", "c", "d"})
        d.setValue(k, QString::fromLatin1(k).toUpper());
    EXPECT_TRUE(d.remove("B"));
    EXPECT_FALSE(d.remove("b"));
    d.setValue("b", "again"); // re-added at the end
    EXPECT_EQ(d.keys(), (QStringList {"a", "c", "d", "b"}));
    // Removing "b" moved "c" from place 2 to 1 and "d" from 3 to 2; look-ups by key must follow
    // the entries to their new places.
    EXPECT_EQ(d.text("c"), "C");
    EXPECT_EQ(d.text("d"), "D");
    EXPECT_TRUE(d.remove("b"));
    EXPECT_EQ(d.text("d"), "D");
    d.clear();
    EXPECT_TRUE(d.isEmpty());
    EXPECT_FALSE(d.hasKey("a"));
}

TEST(Dictionary, ManyAddsAndRemovesAgreeWithAPlainList)
{
    // Few keys in a small index, whose probing wraps around its end, and enough keys to grow the
    // index several times; removed from the front, the middle and the end, against a list searched
    // from end to end.
    struct Plain {
        // Holds at most one entry per key, because the loop below appends only when find() returns
        // -1. The first match is thus the only one.
        QList<std::pair<QString, int>> entries;
        qsizetype find(const QString& key) const
        {
            for (qsizetype i = 0; i < entries.size(); ++i)
                if (entries.at(i).first.compare(key, Qt::CaseInsensitive) == 0)
                    return i;
            return -1;
        }
    };
    // A fixed start makes a build take the same steps on every run, so the step printed by a
    // failed assertion can be reached again.
    quint32 state = 12345;
    const auto next = [&state](quint32 below) {
        // Unsigned arithmetic wraps modulo 2^32, so the overflow is well defined.
        state = state * 1664525u + 1013904223u;
        // Drops the low 8 bits, which repeat after short periods in a generator of this kind, and
        // yields 0 to below - 1.
        return (state >> 8) % below;
    };
    for (const quint32 distinct : {7u, 12u, 300u}) {
        Plain plain;
        Dictionary d;
        // Gives one number two spellings that differ in both parts, as in "SHARE7/key" and
        // "share7/KEY", so a key is often asked for in another case than it was stored in.
        const auto keyOf = [](quint32 n, bool upper) {
            return (upper ? QStringLiteral("SHARE%1/key") : QStringLiteral("share%1/KEY")).arg(n);
        };
        for (int step = 0; step < 60000; ++step) {
            const QString key = keyOf(next(distinct), next(2) == 0);
            // About one step in three removes, often a key that is absent, so failed removals are
            // covered too.
            if (next(3) == 0) {
                // Looked up before the removal, because d.remove() must return whether the key was
                // there.
                const qsizetype at = plain.find(key);
                ASSERT_EQ(d.remove(key), at >= 0) << distinct << " " << step;
                if (at >= 0)
                    plain.entries.removeAt(at);
            } else {
                const int value = int(next(1000));
                d.setValue(key, value);
                // A replaced value leaves the stored spelling and place alone, as the dictionary
                // must; only a new key goes to the end.
                if (const qsizetype at = plain.find(key); at >= 0)
                    plain.entries[at].second = value;
                else
                    plain.entries.append({key, value});
            }
            // A full comparison searches the list once per key, which is slow with 300 keys. Those
            // are compared at step 0 and each 997th step after it, 61 times in all; the small sets
            // are compared after every step.
            if (distinct > 100 && step % 997 != 0)
                continue;
            ASSERT_EQ(d.count(), plain.entries.size()) << distinct << " " << step;
            for (qsizetype i = 0; i < plain.entries.size(); ++i) {
                ASSERT_EQ(d.key(int(i)), plain.entries.at(i).first) << step;
                ASSERT_EQ(d.value(plain.entries.at(i).first.toLower()).toInt(), plain.entries.at(i).second) << step;
            }
            // Asks for every possible key, so that removed keys and keys not yet added are checked
            // as absent.
            for (quint32 n = 0; n < distinct; ++n)
                ASSERT_EQ(d.hasKey(keyOf(n, true)), plain.find(keyOf(n, true)) >= 0) << distinct << " " << step;
        }
    }
}

TEST(Dictionary, KeysBeyondAsciiCompareWithTheirCaseFolded)
{
    Dictionary d;
    d.setValue(QString::fromUtf8("ÄRGER/Größe"), 1);
    d.setValue(QString(QChar(0x212A)) + "/x", 2); // the Kelvin sign folds to "k"
    d.setValue(QString::fromUtf8("Straße"), 3);

    // "ß" and "SS" stay different keys, so this returns the default 0 and not the stored 1.
    EXPECT_EQ(d.value(QString::fromUtf8("ärger/GRÖSSE"), 0).toInt(), 0); // no folding beyond letter case
    EXPECT_EQ(d.value(QString::fromUtf8("ärger/GRÖßE")).toInt(), 1);
    EXPECT_EQ(d.value("k/X").toInt(), 2);
    EXPECT_EQ(d.value("K/x").toInt(), 2);
    d.setValue("k/X", 4); // replaces, keeps the first spelling
    EXPECT_EQ(d.count(), 3);
    EXPECT_EQ(d.key(1), QString(QChar(0x212A)) + "/x");
    EXPECT_EQ(d.text(QString::fromUtf8("STRAßE")), "3");
    EXPECT_FALSE(d.hasKey("STRASSE"));
}

TEST(Dictionary, ReservingRoomChangesNothing)
{
    Dictionary d;
    d.setValue("a", 1);
    d.reserve(1000);
    d.setValue("B", 2);
    d.setValue("A", 3);
    EXPECT_EQ(d.keys(), (QStringList {"a", "B"}));
    EXPECT_EQ(d.value("a").toInt(), 3);
    // Asking for less room than is in use must not drop entries.
    d.reserve(0);
    EXPECT_EQ(d.count(), 2);
}

TEST(Dictionary, VariantsHoldingDictionariesCompareByIdentity)
{
    // Both are empty and so equal in content; only identity can tell their variants apart.
    auto a = platform::newDictionary();
    auto b = platform::newDictionary();
    const QVariant va = QVariant::fromValue(a);
    EXPECT_EQ(va, QVariant::fromValue(a));
    EXPECT_NE(va, QVariant::fromValue(b));
    EXPECT_EQ(va.value<platform::DictionaryRef>().get(), a.get());
}

namespace {

// Deferred entries held as a plain list, counting how often they are made.
class ListedEntries : public platform::DeferredEntries {
public:
    explicit ListedEntries(QList<std::pair<QString, QString>> entries) : m_entries(std::move(entries)) {}
    qsizetype count() const override { return m_entries.size(); }
    // Needs a list with at least one entry, since constFirst() must not be called on an empty one.
    const QString& firstKey() const override { return m_entries.constFirst().first; }
    // Answers a look-up from the list without touching the fill counter, ignoring case as the
    // dictionary does. No value means that the key is absent, which differs from a key with an
    // empty text.
    std::optional<platform::Variant> find(QStringView key) const override
    {
        for (const auto& [k, v] : m_entries)
            if (QStringView(k).compare(key, Qt::CaseInsensitive) == 0)
                return platform::Variant(v);
        return std::nullopt;
    }
    void forEach(const std::function<void(const QString&, const platform::Variant&)>& visit) const override
    {
        for (const auto& [k, v] : m_entries)
            visit(k, v);
    }
    // Copies the entries in list order, which becomes the dictionary's order. Each call counts,
    // also one made directly by a test.
    void fill(Dictionary& into) const override
    {
        ++fills;
        for (const auto& [k, v] : m_entries)
            into.setValue(k, v);
    }
    // Mutable because fill() is const, and atomic because a test reads one dictionary from several
    // threads.
    mutable std::atomic<int> fills {0};

private:
    QList<std::pair<QString, QString>> m_entries;
};

// Holds three entries, so a key added afterwards stands at place 3.
const QList<std::pair<QString, QString>> kListed = {{"S/path", "/srv"}, {"S/guest ok", "no"}, {"S/comment", "c"}};

// Goes through entries(), which makes deferred entries. Call it on a deferred dictionary only
// after checking whether they are still unmade.
QList<std::pair<QString, QString>> listOf(const Dictionary& d)
{
    QList<std::pair<QString, QString>> list;
    for (const auto& entry : d.entries())
        list.append({entry.key, entry.value.toString()});
    return list;
}

} // namespace

TEST(Dictionary, DeferredEntriesAreMadeOnlyForAChangeOfThemOrTheirList)
{
    struct Case {
        const char* name;
        std::function<void(Dictionary&)> use;
        // Whether the use must have the entries copied in.
        bool makes;
    };
    // Place 0 can be answered by firstKey() and a new key can stand behind the unmade entries, so
    // neither needs a fill. Changing or removing a listed entry does, and so does asking for place
    // 1 or for a whole list.
    const Case cases[] = {
        {"look-ups", [](Dictionary& d) {
             d.hasKey("s/PATH"); d.value("S/comment"); d.text("missing", "x"); d.count(); d.key(0);
             d.forEach([](const QString&, const platform::Variant&) {});
         }, false},
        {"a new key", [](Dictionary& d) { d.setValue("S/myRow", 3); d.setValue("s/MYROW", 4); }, false},
        {"a new key read by place", [](Dictionary& d) { d.setValue("S/myRow", 3); d.key(3); d.valueAt(3); }, false},
        {"a changed value", [](Dictionary& d) { d.setValue("s/GUEST OK", "yes"); }, true},
        {"a removal", [](Dictionary& d) { d.remove("S/comment"); }, true},
        {"a later place", [](Dictionary& d) { d.key(1); }, true},
        {"the list", [](Dictionary& d) { d.entries(); }, true},
        {"the keys", [](Dictionary& d) { d.keys(); }, true},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so one case's fills cannot count for another.
        auto listed = std::make_shared<ListedEntries>(kListed);
        Dictionary deferred(listed);
        Dictionary plain;
        listed->fill(plain);
        // Filling the plain dictionary has counted as one fill; from here on only the deferred
        // one's fills count.
        listed->fills = 0;
        c.use(deferred);
        c.use(plain);
        // Checked before listOf() below, which would make the entries in any case.
        EXPECT_EQ(deferred.holdsDeferredEntries(), !c.makes) << c.name;
        EXPECT_EQ(listed->fills, c.makes ? 1 : 0) << c.name;
        // Read in every way, the deferred dictionary is the plain one.
        ASSERT_EQ(deferred.count(), plain.count()) << c.name;
        EXPECT_EQ(deferred.key(0), plain.key(0)) << c.name;
        for (const QString& key : {"s/path", "S/GUEST OK", "S/comment", "S/myRow", "missing"}) {
            EXPECT_EQ(deferred.hasKey(key), plain.hasKey(key)) << c.name << " " << key.toStdString();
            EXPECT_EQ(deferred.value(key, -1), plain.value(key, -1)) << c.name << " " << key.toStdString();
            EXPECT_EQ(deferred.text(key, "none"), plain.text(key, "none")) << c.name << " " << key.toStdString();
        }
        QList<std::pair<QString, QString>> walked;
        // Walked before listOf(deferred), so that for the uses that make nothing this goes over
        // entries still unmade, followed by any new key.
        deferred.forEach([&](const QString& k, const platform::Variant& v) { walked.append({k, v.toString()}); });
        EXPECT_EQ(walked, listOf(plain)) << c.name;
        const Dictionary copy = deferred; // shares what is unmade; made later on its own
        EXPECT_EQ(listOf(deferred), listOf(plain)) << c.name;
        EXPECT_EQ(listOf(copy), listOf(plain)) << c.name;
        EXPECT_TRUE(deferred == plain) << c.name;
    }
}

TEST(Dictionary, DeferredEntriesReadFromSeveralThreadsAreMadeOnce)
{
    auto listed = std::make_shared<ListedEntries>(kListed);
    // Const and shared by all readers, so the first listing has to fill it behind a const call
    // while other threads may be asking for the same.
    const Dictionary deferred(listed);
    std::vector<std::thread> readers;
    std::atomic<int> wrong {0};
    for (int t = 0; t < 8; ++t)
        readers.emplace_back([&] {
            // The threads only count mismatches; the expectations are checked after they have been
            // joined.
            if (deferred.entries().size() != kListed.size() || deferred.text("S/path") != "/srv")
                ++wrong;
        });
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(listed->fills, 1);
}

TEST(Dictionary, SharingTextsWithAnotherChangesNothingReadable)
{
    Dictionary effective;
    effective.setValue("SHARE/path", "/srv");
    effective.setValue("SHARE/comment", "same");
    effective.setValue("SHARE/read only", "No");
    Dictionary full;
    // An explicit QString gets a buffer of its own, so any sharing found below comes from
    // shareTextsWith().
    full.setValue("SHARE/path", QString("/srv"));         // the same key and value
    full.setValue("share/COMMENT", QString("same"));      // another spelling of the key
    full.setValue("SHARE/read only", QString("Yes"));     // another value
    full.setValue("SHARE/max connections", 7);            // no such key there
    // Taken before the call to show that keys, spellings, values and order stay the same.
    const QList<std::pair<QString, QString>> before = listOf(full);

    full.shareTextsWith(effective);

    EXPECT_EQ(listOf(full), before);
    EXPECT_TRUE(full.key(0).isSharedWith(effective.key(0)));
    // The spellings differ, so each key keeps its own buffer; sharing would have changed
    // "share/COMMENT" to "SHARE/comment". The values under them are the same text and are shared,
    // as checked below.
    EXPECT_FALSE(full.key(1).isSharedWith(effective.key(1)));
    EXPECT_TRUE(full.text("SHARE/path").isSharedWith(effective.text("SHARE/path")));
    EXPECT_TRUE(full.text("SHARE/comment").isSharedWith(effective.text("SHARE/comment")));
    EXPECT_EQ(full.value("SHARE/max connections"), 7);
}
