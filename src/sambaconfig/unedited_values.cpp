#include "sambaconfig/unedited_values.h"

#include "platform/localized.h"
#include "sambaconfig/command_line_parameters.h"
#include "sambaconfig/include_lines.h"
#include "sambaconfig/parameter_rows.h"
#include "sambaconfig/share_dictionary.h"
#include "sambaconfig/testparm_output.h"
#include "stores/section_key.h"

#include <QSet>

namespace sambaconfig {

namespace {

const QString kGlobal = QStringLiteral("GLOBAL");
const QString kInclude = QStringLiteral("include");

QString sectionShown(const QString& key)
{
    return key == kGlobal ? QStringLiteral("global") : key;
}

QString notKept(QStringView parameter, const QString& section)
{
    return platform::localizedText(QStringLiteral("sambaconfig.UneditedValueChanged"),
                                   QStringLiteral("Samba would read \u201c%1\u201d of [%2] otherwise than before, "
                                                  "although nobody edited it, so smb.conf was left as it was."))
        .arg(parameter, sectionShown(section));
}

QString editNotKept(QStringView parameter, const QString& section)
{
    return platform::localizedText(QStringLiteral("sambaconfig.EditedValueNotKept"),
                                   QStringLiteral("Samba would read \u201c%1\u201d of [%2] otherwise than the window "
                                                  "shows it, so smb.conf was left as it was."))
        .arg(parameter, sectionShown(section));
}

QString includesMoved(const QString& section)
{
    return platform::localizedText(QStringLiteral("sambaconfig.IncludeLinesNotKept"),
                                   QStringLiteral("The include lines of [%1] would not stay as they were, so smb.conf "
                                                  "was left as it was."))
        .arg(sectionShown(section));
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

// What the window shows, and what was loaded, for the values that differ between the two readings.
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

    // What the window shows for a parameter of a section (`name` as printed): a server row's value, a
    // share's own, else what the share inherits from the new [global]; none for a section it does not
    // show.
    std::optional<QString> shows(const QString& section, const QString& identity, QStringView name) const
    {
        if (section == kGlobal) {
            const ParameterRow* row = m_rows.value(identity);
            return row ? row->configValue() : loadedValue(kGlobal, name);
        }
        const platform::Dictionary* dictionary = share(section);
        if (!dictionary)
            return std::nullopt;
        std::optional<QString> shown;
        dictionary->forEach([&](const QString& key, const platform::Variant& value) {
            if (!shown && m_names.parameterOf(stores::parameterOfKey(key)) == identity)
                shown = value.toString();
        });
        return shown ? shown : shows(kGlobal, identity, name);
    }

    // Whether the window shows a value of a section otherwise than it was loaded.
    bool edited(const QString& section, const QString& identity, QStringView name) const
    {
        const std::optional<QString> shown = shows(section, identity, name);
        if (!shown || (section == kGlobal && !m_rows.contains(identity)))
            return false;
        const QString loadedSection = section == kGlobal ? kGlobal : stores::sectionName(shareSection(*share(section)));
        return !alike(identity, *shown, loadedValue(loadedSection, name));
    }

    bool alike(const QString& identity, const QString& a, const QString& b) const
    {
        return readAlike(m_names.booleans.contains(identity), a, b);
    }

    // Whether the window edited anything of a section (a server row, for [global]); asked once each.
    bool editedIn(const QString& section) const
    {
        const auto known = m_editedIn.constFind(section);
        if (known != m_editedIn.cend())
            return *known;
        bool any = false;
        if (section == kGlobal) {
            for (auto row = m_rows.cbegin(); row != m_rows.cend() && !any; ++row)
                any = edited(kGlobal, row.key(), (*row)->name);
        } else if (const platform::Dictionary* dictionary = share(section)) {
            dictionary->forEach([&](const QString& key, const platform::Variant&) {
                const QStringView parameter = stores::parameterOfKey(key);
                any = any || edited(section, m_names.parameterOf(parameter), parameter);
            });
        }
        m_editedIn.insert(section, any);
        return any;
    }

private:

    // The value loaded for a section: its own, else [global]'s.
    QString loadedValue(const QString& section, QStringView name) const
    {
        if (!m_sources.loadedFull)
            return {};
        return readingValue(*m_sources.loadedFull, section, name.toString()).value_or(QString());
    }

    const SaveSources& m_sources;
    const ParameterNames& m_names;
    QHash<QString, const platform::Dictionary*> m_shares;
    QMultiHash<QString, QString> m_byMergedName;
    QMultiHash<QString, QString> m_loaded;
    QHash<QString, const ParameterRow*> m_rows;
    mutable QHash<QString, bool> m_editedIn;
};

std::optional<QStringView> valueOf(const std::optional<SambaReading::Printed>& printed)
{
    return printed ? std::optional(printed->value) : std::nullopt;
}

bool isCommandLineParameter(const QString& identity)
{
    for (const CommandLineParameter& parameter : testparmCommandLineParameters()) {
        if (parameterIdentity(parameter.name) == identity)
            return true;
    }
    return false;
}

struct Check {
    Check(const SaveReadings& readings, const SaveSources& sources, const ParameterNames& names)
        : r(readings), window(sources, names), names(names)
    {
    }

    // Samba's readings, parameter by parameter: an unedited value as before, an edited one as Samba
    // reads the window's model.
    QString firstReadingChanged(const SambaReading::Section& old, const SambaReading::Section& now,
                                const QSet<QString>& identities) const
    {
        for (const QString& identity : identities) {
            if (isCommandLineParameter(identity))
                continue; // testparm prints its own
            const auto before = r.before.value(old, identity);
            const auto after = r.after.value(now, identity);
            if (valueOf(before) == valueOf(after))
                continue;
            const QStringView name = after ? after->name : before->name;
            const bool edited = window.edited(old.key, identity, name);
            if (!edited) {
                // Samba may have read otherwise than the window showed where testparm's reading hides
                // it (a share without a path, unavailable until it is given one): as shown is as meant.
                const std::optional<QString> shown = window.shows(old.key, identity, name);
                if (after && shown && window.alike(identity, *shown, after->value.toString()))
                    continue;
            }
            if ((edited || window.editedIn(kGlobal) || window.editedIn(old.key)) && readsAsShown(now, identity, after))
                continue;
            return edited ? editNotKept(name, old.key) : notKept(name, old.key);
        }
        return {};
    }

    // Whether Samba reads a value of the text to be written as it reads the window's model.
    bool readsAsShown(const SambaReading::Section& now, const QString& identity,
                      const std::optional<SambaReading::Printed>& after) const
    {
        const SambaReading* shown = r.shown ? r.shown() : nullptr;
        const SambaReading::Section* section = shown ? shown->find(now.key) : nullptr;
        return section && valueOf(shown->value(*section, identity)) == valueOf(after);
    }

    // The identities a share's two readings may differ in: its own in either, and [global]'s that
    // differ, which it inherits.
    QSet<QString> identitiesOf(const SambaReading::Section& old, const SambaReading::Section& now,
                               const QSet<QString>& globalChanges) const
    {
        QSet<QString> identities(old.values.keyBegin(), old.values.keyEnd());
        for (auto it = now.values.keyBegin(); it != now.values.keyEnd(); ++it)
            identities.insert(*it);
        return identities.unite(globalChanges);
    }

    // Where testparm is blind, the texts themselves: a string testparm takes for what the share
    // inherits (letter case, blanks), the log level, a value set to a default the machine computes, the
    // sections the text opens and its include lines.
    QString firstTextChange() const
    {
        const SambaTextReading::Section& oldGlobal = r.beforeText.global();
        const SambaTextReading::Section& newGlobal = r.afterText.global();
        for (const QString& identity : names.machineDefaults.values() + QStringList {parameterIdentity(u"log level")}) {
            const auto old = oldGlobal.settings.constFind(identity);
            const auto now = newGlobal.settings.constFind(identity);
            const bool oldSet = old != oldGlobal.settings.cend();
            const bool nowSet = now != newGlobal.settings.cend();
            if (oldSet == nowSet && (!oldSet || (isCommandLineParameter(identity) ? old->value == now->value : true)))
                continue;
            const QString name = names.names.value(identity, identity);
            if (!window.edited(kGlobal, identity, name))
                return notKept(name, kGlobal);
        }
        for (const SambaTextReading::Section& now : r.afterText.sections()) {
            if (&now != &newGlobal && !r.beforeText.find(now.key) && !window.share(now.key))
                return shareAdded(now.key); // a section Samba made, now written
        }
        for (const SambaTextReading::Section& old : r.beforeText.sections()) {
            const bool global = &old == &oldGlobal;
            const SambaTextReading::Section* now = global ? &newGlobal : r.afterText.find(old.key);
            if (!now || (!global && !window.share(old.key)))
                continue; // gone from the window: deleted or renamed
            if (old.includes != now->includes && !window.edited(old.key, kInclude, kInclude))
                return includesMoved(old.key);
            if (global)
                continue;
            if (QString why = firstHiddenStringChanged(old, *now); !why.isEmpty())
                return why;
        }
        return {};
    }

    // A share's string that differs from what Samba prints for it only in letter case or blanks.
    QString firstHiddenStringChanged(const SambaTextReading::Section& old, const SambaTextReading::Section& now) const
    {
        const auto hidden = [&](const SambaReading& reading, const SambaTextReading::Section& section,
                                const QString& identity) -> std::optional<QString> {
            const auto set = section.settings.constFind(identity);
            if (set == section.settings.cend() || set->inverted)
                return std::nullopt;
            const SambaReading::Section* printed = reading.find(section.key);
            const auto value = printed ? reading.value(*printed, identity) : std::nullopt;
            if (value && value->value != set->value && sambaTakesAlike(value->value, set->value))
                return set->value;
            return std::nullopt;
        };
        QSet<QString> identities;
        for (const auto* section : {&old, &now}) {
            for (auto it = section->settings.keyBegin(); it != section->settings.keyEnd(); ++it) {
                if (names.strings.contains(*it))
                    identities.insert(*it);
            }
        }
        for (const QString& identity : identities) {
            const auto before = hidden(r.before, old, identity);
            const auto after = hidden(r.after, now, identity);
            if ((!before && !after) || before == after)
                continue;
            const QString name = names.names.value(identity, identity);
            if (!window.edited(old.key, identity, name))
                return notKept(name, old.key);
        }
        return {};
    }

    const SaveReadings& r;
    const Window window;
    const ParameterNames& names;
};

} // namespace

SambaReading::SambaReading(QString output) : m_output(std::move(output))
{
    const QStringView text = fromFirstGlobalView(m_output);
    m_sections.push_back({kGlobal, {}});
    m_index.insert(kGlobal, 0);
    m_byMergedName.insert(stores::mergedName(kGlobal), kGlobal);
    Section* section = &m_sections.front();
    for (qsizetype from = 0; from < text.size();) {
        qsizetype end = text.indexOf(u'\n', from);
        if (end < 0)
            end = text.size();
        const QStringView line = text.mid(from, end - from);
        from = end + 1;
        // testparm prints "[name]" at the start of a line, and "\tname = value".
        if (line.startsWith(u'[')) {
            const QString key = stores::sectionName(line.mid(1, line.lastIndexOf(u']') - 1));
            if (!m_index.contains(key)) {
                m_index.insert(key, qsizetype(m_sections.size()));
                m_byMergedName.insert(stores::mergedName(key), key);
                m_sections.push_back({key, {}});
            }
            section = &m_sections[std::size_t(m_index.value(key))];
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            continue;
        const QStringView name = line.left(equals).trimmed();
        QStringView value = line.mid(equals + 1);
        if (value.startsWith(u' '))
            value = value.mid(1);
        section->values.insert(parameterIdentity(name), {name, value});
    }
}

const SambaReading::Section* SambaReading::find(QStringView name) const
{
    const auto at = m_index.constFind(stores::sectionSambaFinds(name, m_byMergedName));
    return at == m_index.cend() ? nullptr : &m_sections[std::size_t(*at)];
}

std::optional<SambaReading::Printed> SambaReading::value(const Section& section, const QString& identity) const
{
    if (const auto own = section.values.constFind(identity); own != section.values.cend())
        return *own;
    if (const auto inherited = global().values.constFind(identity); inherited != global().values.cend())
        return *inherited;
    return std::nullopt;
}

QString firstUneditedValueChanged(const SaveReadings& readings, const SaveSources& sources, const ParameterNames& names)
{
    const Check check(readings, sources, names);
    const SambaReading& before = readings.before;
    const SambaReading& after = readings.after;
    QSet<QString> globalIdentities(before.global().values.keyBegin(), before.global().values.keyEnd());
    for (auto it = after.global().values.keyBegin(); it != after.global().values.keyEnd(); ++it)
        globalIdentities.insert(*it);
    if (QString why = check.firstReadingChanged(before.global(), after.global(), globalIdentities); !why.isEmpty())
        return why;
    QSet<QString> globalChanges;
    for (const QString& identity : globalIdentities) {
        if (valueOf(before.value(before.global(), identity)) != valueOf(after.value(after.global(), identity)))
            globalChanges.insert(identity);
    }
    const Window& window = check.window;
    for (const SambaReading::Section& old : before.sections()) {
        if (&old == &before.global())
            continue;
        const SambaReading::Section* now = after.find(old.key);
        const bool shown = window.share(old.key);
        // Sections the old text does not open are Samba's own making (home shares, registry shares,
        // printers) and follow from what is compared.
        const bool opened = readings.beforeText.find(old.key);
        if (!now) {
            if (opened && (shown || !window.loaded(old.key)))
                return shareLost(old.key);
            continue;
        }
        if (!shown && opened && window.loaded(old.key))
            return shareAdded(old.key); // deleted in the window, still read
        if (QString why = check.firstReadingChanged(old, *now, check.identitiesOf(old, *now, globalChanges));
            !why.isEmpty())
            return why;
    }
    for (const SambaReading::Section& now : after.sections()) {
        if (&now != &after.global() && !before.find(now.key) && !window.share(now.key))
            return shareAdded(now.key);
    }
    return check.firstTextChange();
}

} // namespace sambaconfig
