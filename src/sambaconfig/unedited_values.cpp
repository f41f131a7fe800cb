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

template <typename Edited>
QString firstChange(const SambaTextReading& before, const SambaTextReading::Section& old, const SambaTextReading& after,
                    const SambaTextReading::Section& now, const QSet<QString>& parameters, const ParameterNames& names,
                    const DefaultValues& defaults, Edited edited)
{
    for (const QString& identity : parameters) {
        // What Samba forces as a section ends follows from the section's other values, which are
        // compared themselves (a path given to a share without one ends its unavailability).
        if (old.forced.contains(identity) || now.forced.contains(identity))
            continue;
        if (!settingsReadAlike(names, identity, before.value(old, identity), after.value(now, identity), &defaults)
            && !edited(identity))
            return notKept(names.names.value(identity, identity), old.key == kGlobal ? QStringLiteral("global") : old.key);
    }
    return {};
}

QSet<QString> keysOf(const QHash<QString, TextSetting>& settings)
{
    return QSet<QString>(settings.keyBegin(), settings.keyEnd());
}

} // namespace

QString firstUneditedValueChanged(const SambaTextReading& before, const SambaTextReading& after,
                                  const SaveSources& sources, const ParameterNames& names,
                                  const DefaultValues& defaults)
{
    const Window window(sources, names);
    const QSet<QString> globalParameters = keysOf(before.global().settings) | keysOf(after.global().settings);
    if (QString why = firstChange(before, before.global(), after, after.global(), globalParameters, names, defaults,
                                  [&](const QString& identity) { return window.editedInGlobal(identity); });
        !why.isEmpty())
        return why;
    // A share may inherit every share parameter either [global] sets.
    QSet<QString> inherited;
    for (const QString& identity : globalParameters) {
        if (names.takenInShares(identity))
            inherited.insert(identity);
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
        const QSet<QString> parameters = keysOf(old.settings) | keysOf(now->settings) | inherited;
        if (QString why = firstChange(before, old, after, *now, parameters, names, defaults,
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
