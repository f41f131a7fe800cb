#include "sambaconfig/share_dictionary.h"

#include "platform/text.h"
#include "sambaconfig/share_names.h"

#include <QHash>
#include <QSet>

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

QString parameterOfKey(const QString& key)
{
    const qsizetype slash = key.indexOf(u'/');
    if (slash < 0)
        return {};
    const qsizetype next = key.indexOf(u'/', slash + 1);
    return next < 0 ? key.mid(slash + 1) : key.mid(slash + 1, next - slash - 1);
}

QStringView sectionPartOfKey(const QString& key)
{
    const qsizetype slash = key.indexOf(u'/');
    return slash < 0 ? QStringView(key) : QStringView(key).left(slash);
}

bool isShareSection(QStringView section)
{
    return !section.isEmpty() && section.compare(QLatin1String("global"), Qt::CaseInsensitive) != 0;
}

QList<ShareEntries> shareEntriesOf(const QList<platform::Dictionary::Entry>& entries)
{
    // One pass over the keys, grouped by section in the order of each section's first key.
    QList<ShareEntries> shares;
    QHash<QString, qsizetype> position; // folded section name -> index in shares
    // A section's keys mostly follow one another: the share of the last key is looked up only when
    // the section part changes.
    QString lastSection;
    ShareEntries* share = nullptr; // the last key's share; nullptr for [global] or none
    for (const auto& entry : entries) {
        const QStringView section = sectionPartOfKey(entry.key);
        if (lastSection.isNull() || section != lastSection) {
            lastSection = section.toString();
            share = nullptr;
            if (!isShareSection(section))
                continue;
            const QString folded = text::caseFolded(lastSection);
            auto it = position.constFind(folded);
            if (it == position.cend()) {
                it = position.insert(folded, shares.size());
                shares.append(ShareEntries());
            }
            share = &shares[*it];
        }
        if (share)
            share->append(entry);
    }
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
        if (isShareSection(sectionPartOfKey(entry.key)))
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
    return share.isEmpty() ? QString() : sectionPartOfKey(share.key(0)).toString();
}

platform::DictionaryRef renamedShare(const platform::Dictionary& share, const QString& newName)
{
    auto renamed = platform::newDictionary();
    for (const auto& entry : share.entries()) {
        const qsizetype slash = entry.key.indexOf(u'/');
        renamed->setValue(slash < 0 ? newName : newName + entry.key.mid(slash), entry.value);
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

// After the listed parameters, which are exactly the keys share holds so far: every parameter of the
// previous dictionary that the list does not offer.
void addUnlistedParameters(platform::Dictionary& share, const QString& prefix, const ShareEntries& previous)
{
    const bool guestListed = share.hasKey(prefix + QStringLiteral("guest ok"));
    for (const auto& entry : previous) {
        const QString parameter = parameterOfKey(entry.key);
        if (parameter.isEmpty() || text::equals(parameter, kMyRow))
            continue;
        const QString key = keyOf(prefix, parameter);
        if (share.hasKey(key))
            continue;
        // A share made from a folder says "public", the old name of "guest ok"; written beside the
        // list's "guest ok" it would override the box.
        if (guestListed && text::equals(parameter, QStringLiteral("public")))
            continue;
        share.setValue(key, entry.value.toString());
    }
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

platform::DictionaryRef loadedShare(const QString& name, const ShareRowMaker& rowMaker, const ShareEntries& loaded)
{
    auto share = platform::newDictionary();
    const QString prefix = name + u'/';
    share->reserve(rowMaker.rowCount() + loaded.size());
    const QString section = loaded.isEmpty() ? QString() : sectionPartOfKey(loaded.first().key).toString();
    rowMaker.forEachConfigValue(section, loaded, [&](const QString& parameter, const QString& value) {
        share->setValue(keyOf(prefix, parameter), value);
    });
    addUnlistedParameters(*share, prefix, loaded);
    return share;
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
