#include "sambaconfig/unedited_values.h"

#include "platform/localized.h"
#include "sambaconfig/include_lines.h"
#include "sambaconfig/parameter_rows.h"
#include "sambaconfig/share_dictionary.h"
#include "stores/section_key.h"

#include <QHash>
#include <QMultiHash>
#include <QSet>

namespace sambaconfig {

namespace {

const QString kGlobal = QStringLiteral("GLOBAL");

QString notKept(const QString& parameter, const QString& section)
{
    return platform::localizedText(QStringLiteral("sambaconfig.UneditedValueChanged"),
                                   QStringLiteral("Samba would read \u201c%1\u201d of [%2] otherwise than before, "
                                                  "although nobody edited it, so smb.conf was left as it was."))
        .arg(parameter, section);
}

QString shareLost(const QString& section)
{
    return platform::localizedText(QStringLiteral("sambaconfig.ShareNotKept"),
                                   QStringLiteral("Samba would no longer read the share [%1], which the window "
                                                  "still shows, so smb.conf was left as it was."))
        .arg(section);
}

QString shareAdded(const QString& section)
{
    return platform::localizedText(QStringLiteral("sambaconfig.ShareNotShown"),
                                   QStringLiteral("Samba would read a share [%1] that the window does not show, "
                                                  "so smb.conf was left as it was."))
        .arg(section);
}

// What the window shows, and what was loaded, for the values that differ between the two texts.
class Window {
public:
    Window(const SaveSources& sources, const ParameterNames& names) : m_sources(sources), m_names(names)
    {
        for (const platform::DictionaryRef& share : sources.shares) {
            if (!share || share->isEmpty())
                continue;
            const QString section = stores::sectionName(shareSection(*share));
            m_shares.insert(section, share.get());
            m_byMergedName.insert(stores::mergedName(section), section);
        }
        if (sources.loadedEffective) {
            QStringView previous;
            for (const platform::Dictionary::Entry& entry : sources.loadedEffective->entries()) {
                if (const QStringView section = stores::sectionOfKey(entry.key); section != previous) {
                    previous = section;
                    m_loaded.insert(stores::mergedName(section), section.toString());
                }
            }
        }
        for (const ParameterRow& row : sources.serverRows)
            m_rows.insert(names.parameterOf(row.name), &row);
    }

    // The share the window shows under a section's name; null when it shows none.
    const platform::Dictionary* share(const QString& section) const
    {
        return m_shares.value(stores::sectionSambaFinds(section, m_byMergedName));
    }
    bool loaded(const QString& section) const { return !stores::sectionSambaFinds(section, m_loaded).isEmpty(); }

    bool editedInGlobal(const QString& identity) const
    {
        const ParameterRow* row = m_rows.value(identity);
        return row && !alike(identity, row->configValue(), loadedValue(kGlobal, identity));
    }

    bool editedInShare(const QString& section, const QString& identity) const
    {
        const platform::Dictionary* dictionary = share(section);
        if (!dictionary)
            return false;
        std::optional<QString> shown;
        dictionary->forEach([&](const QString& key, const platform::Variant& value) {
            if (!shown && m_names.parameterOf(stores::parameterOfKey(key)) == identity)
                shown = value.toString();
        });
        if (!shown) {
            // The share inherits what the new [global] gives.
            const ParameterRow* row = m_rows.value(identity);
            shown = row ? row->configValue() : loadedValue(kGlobal, identity);
        }
        return !alike(identity, *shown, loadedValue(stores::sectionName(shareSection(*dictionary)), identity));
    }

private:
    bool alike(const QString& identity, const QString& a, const QString& b) const
    {
        return settingsReadAlike(m_names, identity, TextSetting {a}, TextSetting {b}, nullptr);
    }

    // The value loaded for a section: its own, else [global]'s.
    QString loadedValue(const QString& section, const QString& identity) const
    {
        if (!m_sources.loadedFull)
            return {};
        const QString name = m_names.names.value(identity, identity);
        return readingValue(*m_sources.loadedFull, section, name).value_or(QString());
    }

    const SaveSources& m_sources;
    const ParameterNames& m_names;
    QHash<QString, const platform::Dictionary*> m_shares;
    QMultiHash<QString, QString> m_byMergedName;
    QMultiHash<QString, QString> m_loaded;
    QHash<QString, const ParameterRow*> m_rows;
};

// The first parameter the two sections set, or of `inherited`, that reads otherwise in `now` than in
// `old` and was not edited, said for the user; empty when there is none.
template <typename Edited>
QString firstChange(const SambaTextReading& before, const SambaTextReading::Section& old, const SambaTextReading& after,
                    const SambaTextReading::Section& now, const QList<QString>& inherited, const ParameterNames& names,
                    const DefaultValues& defaults, Edited edited)
{
    const auto changed = [&](const QString& identity) {
        // What Samba forces as a section ends follows from the section's other values, which are
        // compared themselves (a path given to a share without one ends its unavailability).
        return !old.forced.contains(identity) && !now.forced.contains(identity)
            && !settingsReadAlike(names, identity, before.value(old, identity), after.value(now, identity), &defaults)
            && !edited(identity);
    };
    const auto why = [&](const QString& identity) {
        return notKept(names.names.value(identity, identity), old.key == kGlobal ? QStringLiteral("global") : old.key);
    };
    for (auto it = old.settings.cbegin(); it != old.settings.cend(); ++it) {
        // Most settings are written alike in both texts.
        const auto same = now.settings.constFind(it.key());
        if ((same == now.settings.cend() || !(*same == *it)) && changed(it.key()))
            return why(it.key());
    }
    for (auto it = now.settings.keyBegin(); it != now.settings.keyEnd(); ++it) {
        if (!old.settings.contains(*it) && changed(*it))
            return why(*it);
    }
    for (const QString& identity : inherited) {
        if (changed(identity))
            return why(identity);
    }
    return {};
}

} // namespace

QString firstUneditedValueChanged(const SambaTextReading& before, const SambaTextReading& after,
                                  const SaveSources& sources, const ParameterNames& names,
                                  const DefaultValues& defaults)
{
    const Window window(sources, names);
    if (QString why = firstChange(before, before.global(), after, after.global(), {}, names, defaults,
                                  [&](const QString& identity) { return window.editedInGlobal(identity); });
        !why.isEmpty())
        return why;
    // What a share sets of its own is compared in each share; what it inherits only where [global]
    // gives it otherwise, unless a [global] section comes after a share in either text (a share takes
    // the share defaults [global] had set when it was first read): then every one.
    const bool inOrder = before.globalReadFirst() && after.globalReadFirst();
    QList<QString> inherited;
    for (const auto* settings : {&before.global().settings, &after.global().settings}) {
        for (auto it = settings->keyBegin(); it != settings->keyEnd(); ++it) {
            if (names.takenInShares(*it) && !inherited.contains(*it)
                && (!inOrder
                    || !settingsReadAlike(names, *it, before.value(before.global(), *it),
                                          after.value(after.global(), *it), &defaults)))
                inherited.append(*it);
        }
    }
    for (const SambaTextReading::Section& old : before.sections()) {
        if (&old == &before.global())
            continue;
        const SambaTextReading::Section* now = after.find(old.key);
        const bool shown = window.share(old.key);
        if (!now) {
            // Gone from the window as the user deleted or renamed it, or kept as it was.
            if (shown || !window.loaded(old.key))
                return shareLost(old.key);
            continue;
        }
        if (!shown && window.loaded(old.key))
            return shareAdded(old.key); // deleted in the window, still in the text
        if (QString why = firstChange(before, old, after, *now, inherited, names, defaults,
                                      [&](const QString& identity) { return window.editedInShare(old.key, identity); });
            !why.isEmpty())
            return why;
    }
    for (const SambaTextReading::Section& now : after.sections()) {
        if (&now != &after.global() && !before.find(now.key) && !window.share(now.key))
            return shareAdded(now.key);
    }
    return {};
}

} // namespace sambaconfig
