#include "sambaconfig/share_dictionary.h"

#include "platform/text.h"
#include "sambaconfig/share_names.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <optional>

namespace sambaconfig {

namespace text = platform::text;

namespace {

QString flagColumn(const platform::Dictionary& share, const QString& parameter)
{
    const QString key = shareSection(share) + u'/' + parameter;
    if (!share.hasKey(key))
        return QStringLiteral("1");
    return readsAsTrue(share.text(key)) ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

bool isShareSection(QStringView section)
{
    return !section.isEmpty() && section.compare(QLatin1String("global"), Qt::CaseInsensitive) != 0;
}

QList<ShareEntries> shareEntriesOf(const QList<platform::Dictionary::Entry>& entries)
{
    // One pass over the keys finds each entry's share, grouped by section in the order of each
    // section's first key; the lists are then made at their exact sizes (grown entry by entry, a
    // 20,000-share configuration's lists took half as much again).
    QList<qsizetype> shareOf(entries.size(), -1); // the index in shares of each entry's share
    QList<qsizetype> sizes;
    QHash<QString, qsizetype> position; // section name (stores::sectionName) -> index in shares
    // A section's keys mostly follow one another: the share of the last key is looked up only when
    // the section part changes.
    QString lastSection;
    qsizetype share = -1; // the last key's share; -1 for [global] or none
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QStringView section = stores::sectionOfKey(entries.at(i).key);
        if (lastSection.isNull() || section != lastSection) {
            lastSection = section.toString();
            share = -1;
            if (!isShareSection(section))
                continue;
            const QString name = stores::sectionName(lastSection);
            auto it = position.constFind(name);
            if (it == position.cend()) {
                it = position.insert(name, sizes.size());
                sizes.append(0);
            }
            share = *it;
        }
        if (share >= 0) {
            shareOf[i] = share;
            ++sizes[share];
        }
    }
    QList<ShareEntries> shares(sizes.size());
    for (qsizetype s = 0; s < sizes.size(); ++s)
        shares[s].reserve(sizes.at(s));
    for (qsizetype i = 0; i < entries.size(); ++i)
        if (shareOf.at(i) >= 0)
            shares[shareOf.at(i)].append(entries.at(i));
    return shares;
}

QList<platform::DictionaryRef> sharesOfConfiguration(const platform::Dictionary& effective)
{
    QList<platform::DictionaryRef> shares;
    for (const ShareEntries& entries : shareEntriesOf(effective.entries())) {
        auto share = platform::newDictionary();
        share->reserve(entries.size());
        for (const auto& entry : entries)
            share->setValue(entry.key, entry.value.toString());
        shares.append(share);
    }
    return shares;
}

QList<platform::Dictionary::Entry> entriesOfShares(const QList<platform::Dictionary::Entry>& entries)
{
    QList<platform::Dictionary::Entry> kept;
    kept.reserve(entries.size());
    for (const auto& entry : entries)
        if (isShareSection(stores::sectionOfKey(entry.key)))
            kept.append(entry);
    return kept;
}

platform::DictionaryRef shareFromFolder(const QString& name, const QString& folderName, const QString& posixPath,
                                        bool writable)
{
    auto share = platform::newDictionary();
    const QString prefix = name + u'/';
    share->setValue(prefix + QStringLiteral("comment"), folderName);
    share->setValue(prefix + QStringLiteral("path"), posixPath);
    share->setValue(prefix + QStringLiteral("guest ok"), QStringLiteral("yes"));
    share->setValue(prefix + QStringLiteral("read only"), writable ? QStringLiteral("no") : QStringLiteral("yes"));
    share->setValue(prefix + QStringLiteral("public"), QStringLiteral("yes"));
    share->setValue(prefix + QStringLiteral("browseable"), QStringLiteral("yes"));
    return share;
}

QString shareSection(const platform::Dictionary& share)
{
    return share.isEmpty() ? QString() : stores::sectionOfKey(share.key(0)).toString();
}

platform::DictionaryRef renamedShare(const platform::Dictionary& share, const QString& newName)
{
    auto renamed = platform::newDictionary();
    for (const auto& entry : share.entries()) {
        renamed->setValue(newName + u'/' + stores::parameterOfKey(entry.key).toString(), entry.value);
    }
    return renamed;
}

namespace {

// prefix + parameter in one allocation: a load makes a key like this for every parameter of every share.
QString keyOf(const QString& prefix, const QString& parameter)
{
    QString key;
    key.reserve(prefix.size() + parameter.size());
    key.append(QStringView(prefix)).append(QStringView(parameter));
    return key;
}

// After the listed parameters: every parameter of the previous dictionary that the list does not
// offer, as add(key, value); has tells whether a key is taken, by a row or an earlier one of these.
template <typename Has, typename Add>
void forEachUnlistedParameter(const QString& prefix, const ShareEntries& previous, Has has, Add add)
{
    const bool guestListed = has(prefix + QStringLiteral("guest ok"));
    for (const auto& entry : previous) {
        const QString parameter = stores::parameterOfKey(entry.key).toString();
        if (parameter.isEmpty() || text::equals(parameter, kMyRow))
            continue;
        const QString key = keyOf(prefix, parameter);
        if (has(key))
            continue;
        // A share made from a folder says "public", the old name of "guest ok"; written beside the
        // list's "guest ok" it would override the box.
        if (guestListed && text::equals(parameter, QStringLiteral("public")))
            continue;
        add(key, entry.value.toString());
    }
}

// After the listed parameters, which are exactly the keys share holds so far.
void addUnlistedParameters(platform::Dictionary& share, const QString& prefix, const ShareEntries& previous)
{
    forEachUnlistedParameter(
        prefix, previous, [&](const QString& key) { return share.hasKey(key); },
        [&](const QString& key, const QString& value) { share.setValue(key, value); });
}

} // namespace

platform::DictionaryRef shareFromRows(const QString& name, const QList<ParameterRow>& rows,
                                      const platform::Dictionary* previous)
{
    auto share = platform::newDictionary();
    const QString prefix = name + u'/';
    share->reserve(rows.size() + (previous ? previous->count() : 0));
    for (const ParameterRow& row : rows)
        share->setValue(keyOf(prefix, row.name), row.configValue());
    if (previous)
        addUnlistedParameters(*share, prefix, previous->entries());
    return share;
}

platform::DictionaryRef loadedShare(const QString& name, const ShareRowMaker& rowMaker,
                                    const platform::Dictionary& loaded)
{
    return loadedShare(name, rowMaker, loaded.entries());
}

namespace {

// A loaded share's entries, kept until they are needed as a list: every row of the share list's
// parameter list under prefix, with the share's own value where it has one and [global]'s otherwise,
// then the parameters the list does not offer. Only the own values and those parameters are the
// share's; the rows are shared by all shares of a load. Holding 150 entries for each of 20,000 shares
// took 20 kB a share, this about 1 kB.
class LoadedShareEntries final : public platform::DeferredEntries {
public:
    LoadedShareEntries(const QString& name, const ShareRowMaker& rowMaker, const ShareEntries& loaded)
        : m_rows(rowMaker.templateRows())
        , m_rowOf(rowMaker.rowIndex())
        , m_prefix(name + u'/')
    {
        const QString section = loaded.isEmpty() ? QString() : stores::sectionOfKey(loaded.first().key).toString();
        m_own = rowMaker.ownValues(section, loaded);
        forEachUnlistedParameter(
            m_prefix, loaded, [&](const QString& key) { return rowOfKey(key) >= 0 || m_unlisted.hasKey(key); },
            [&](const QString& key, const QString& value) { m_unlisted.setValue(key, value); });
        if (!m_rows.isEmpty())
            m_firstKey = keyOf(m_prefix, m_rows.constFirst().name);
        else if (!m_unlisted.isEmpty())
            m_firstKey = m_unlisted.key(0);
    }

    // Rows whose names differ in letter case only would make one entry.
    qsizetype count() const override { return m_rowOf.size() + m_unlisted.count(); }
    const QString& firstKey() const override { return m_firstKey; }

    std::optional<platform::Variant> find(QStringView key) const override
    {
        if (m_unlisted.hasKey(key.toString()))
            return m_unlisted.value(key.toString());
        const qsizetype row = rowOfKey(key);
        if (row < 0)
            return std::nullopt;
        return platform::Variant(valueOfRow(row));
    }

    void forEach(const std::function<void(const QString&, const platform::Variant&)>& visit) const override
    {
        forEachRow([&](const ParameterRow& row, const QString& value) { visit(keyOf(m_prefix, row.name), value); });
        m_unlisted.forEach(visit);
    }

    void fill(platform::Dictionary& into) const override
    {
        forEachRow([&](const ParameterRow& row, const QString& value) { into.setValue(keyOf(m_prefix, row.name), value); });
        m_unlisted.forEach([&](const QString& key, const platform::Variant& value) { into.setValue(key, value); });
    }

private:
    template <typename Visit>
    void forEachRow(Visit visit) const
    {
        auto next = m_own.cbegin();
        for (qsizetype i = 0; i < m_rows.size(); ++i) {
            const ParameterRow& row = m_rows.at(i);
            const bool replaced = next != m_own.cend() && next->row == i;
            visit(row, ShareRowMaker::configValue(row, replaced ? next->value : row.value));
            if (replaced)
                ++next;
        }
    }

    QString valueOfRow(qsizetype row) const
    {
        const auto own = std::lower_bound(m_own.cbegin(), m_own.cend(), row,
                                          [](const ShareRowMaker::RowValue& v, qsizetype r) { return v.row < r; });
        const ParameterRow& r = m_rows.at(row);
        return ShareRowMaker::configValue(r, own != m_own.cend() && own->row == row ? own->value : r.value);
    }

    // The row whose key is key, as the dictionary compares keys (letter case folded), or -1.
    qsizetype rowOfKey(QStringView key) const
    {
        // Folding letter case folds each character on its own, so key folded must be the prefix
        // folded followed by a row's name folded.
        if (text::isAscii(key) && text::isAscii(m_prefix)) {
            if (key.size() <= m_prefix.size() || key.left(m_prefix.size()).compare(m_prefix, Qt::CaseInsensitive) != 0)
                return -1;
            return m_rowOf.value(text::caseFolded(key.mid(m_prefix.size()).toString()), -1);
        }
        const QString folded = key.toString().toCaseFolded();
        const QString prefix = m_prefix.toCaseFolded();
        if (!folded.startsWith(prefix))
            return -1;
        return m_rowOf.value(folded.mid(prefix.size()), -1);
    }

    QList<ParameterRow> m_rows;         // shared by the shares of a load
    QHash<QString, qsizetype> m_rowOf;  // shared too
    QString m_prefix;
    QList<ShareRowMaker::RowValue> m_own;
    platform::Dictionary m_unlisted;
    QString m_firstKey;
};

} // namespace

platform::DictionaryRef loadedShare(const QString& name, const ShareRowMaker& rowMaker, const ShareEntries& loaded)
{
    return std::make_shared<platform::Dictionary>(std::make_shared<LoadedShareEntries>(name, rowMaker, loaded));
}

QString sharePath(const platform::Dictionary& share)
{
    return share.text(shareSection(share) + QStringLiteral("/path"));
}

QString guestColumn(const platform::Dictionary& share)
{
    return flagColumn(share, QStringLiteral("guest ok"));
}

QString readOnlyColumn(const platform::Dictionary& share)
{
    return flagColumn(share, QStringLiteral("read only"));
}

} // namespace sambaconfig
