#include "sambaconfig/unedited_values.h"

#include "platform/localized.h"
#include "platform/text.h"
#include "sambaconfig/config_reader.h"
#include "sambaconfig/command_line_parameters.h"
#include "sambaconfig/hidden_values.h"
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

// testparm -sv of a text it reads from its standard input, started before the text is known: its
// libraries load meanwhile. It reads the text from the program's working folder, where smb.conf's
// relative include paths resolve as they do for smb.conf.
std::unique_ptr<platform::ProgramAwaitingInput> startFullReading(const QString& testParmPath)
{
    return std::make_unique<platform::ProgramAwaitingInput>(
        testParmPath, QStringList {QStringLiteral("-sv"), QStringLiteral("/dev/stdin")}, testparmLimits());
}

// Samba's full reading of a text from its run; false with why when testparm did not read it.
bool fullReadingFrom(const platform::ShellResult& result, const QString& refusal, std::optional<SambaReading>& reading,
                     QString& why)
{
    if (result.stoppedBy != platform::ShellStop::None) {
        why = stoppedReadingText(result.stoppedBy);
        return false;
    }
    if (result.exitCode != 0 || !hasGlobalSection(result.output)) {
        why = refusal;
        return false;
    }
    reading.emplace(result.output);
    return true;
}

QString oldTextNotRead()
{
    return platform::localizedText(QStringLiteral("sambaconfig.OldConfigurationNotRead"),
                                   QStringLiteral("Samba's testparm did not read the configuration being replaced, so "
                                                  "the save cannot tell what Samba reads now, and smb.conf was left as it was."));
}

} // namespace

// What the window shows, and what was loaded, for the values that differ between the two readings.
class ShownWindow {
public:
    ShownWindow(const SaveSources& sources, const ParameterNames& names) : m_sources(sources), m_names(names)
    {
        for (const platform::DictionaryRef& share : sources.shares) {
            if (!share || share->isEmpty())
                continue;
            m_shares.insert(stores::sectionName(shareSection(*share)), share.get());
        }
        for (const ParameterRow& row : sources.serverRows)
            m_rows.insert(names.parameterOf(row.name), &row);
    }

    // The share the window shows under a section's name; null when it shows none.
    const platform::Dictionary* share(const QString& section) const
    {
        // Most names asked are a share's own form.
        if (const auto exact = m_shares.constFind(section); exact != m_shares.cend())
            return *exact;
        if (!m_byMergedName) {
            m_byMergedName.emplace();
            for (auto it = m_shares.keyBegin(); it != m_shares.keyEnd(); ++it)
                m_byMergedName->insert(stores::mergedName(*it), *it);
        }
        return m_shares.value(stores::sectionSambaFinds(section, *m_byMergedName));
    }
    // Whether the section was loaded (asked only of sections gone from the window).
    bool loaded(const QString& section) const
    {
        if (!m_loaded && m_sources.loadedEffective) {
            m_loaded.emplace();
            for (const QString& key : sectionNamesOf(*m_sources.loadedEffective))
                m_loaded->insert(stores::mergedName(key), key);
        }
        return m_loaded && !stores::sectionSambaFinds(section, *m_loaded).isEmpty();
    }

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
    mutable std::optional<QMultiHash<QString, QString>> m_byMergedName;
    mutable std::optional<QMultiHash<QString, QString>> m_loaded;
    QHash<QString, const ParameterRow*> m_rows;
    mutable QHash<QString, bool> m_editedIn;
};

namespace {

std::optional<QStringView> valueOf(const std::optional<SambaReading::Printed>& printed)
{
    return printed ? std::optional(printed->value) : std::nullopt;
}

struct Check {
    // Samba's readings, parameter by parameter: an unedited value as before, an edited one as Samba
    // reads the window's model.
    QString firstReadingChanged(const SambaReading::Section& old, const SambaReading::Section& now,
                                const QSet<QString>& identities) const
    {
        for (const QString& identity : identities) {
            if (isCommandLineParameter(identity))
                continue; // testparm prints its own
            const auto was = before.value(old, identity);
            const auto is = after.value(now, identity);
            if (valueOf(was) == valueOf(is))
                continue;
            const QStringView name = is ? is->name : was->name;
            const bool edited = window.edited(old.key, identity, name);
            if (!edited) {
                // Samba may have read otherwise than the window showed where testparm's reading hides
                // it (a share without a path, unavailable until it is given one): as shown is as meant.
                const std::optional<QString> shows = window.shows(old.key, identity, name);
                if (is && shows && window.alike(identity, *shows, is->value.toString()))
                    continue;
            }
            if ((edited || window.editedIn(kGlobal) || window.editedIn(old.key)) && readsAsShown(now, identity, is))
                continue;
            return edited ? editNotKept(name, old.key) : notKept(name, old.key);
        }
        return {};
    }

    // Whether Samba reads a value of the text to be written as it reads the window's model.
    bool readsAsShown(const SambaReading::Section& now, const QString& identity,
                      const std::optional<SambaReading::Printed>& is) const
    {
        const SambaReading* reading = shown ? shown() : nullptr;
        const SambaReading::Section* section = reading ? reading->find(now.key) : nullptr;
        return section && valueOf(reading->value(*section, identity)) == valueOf(is);
    }

    // The identities a share's two readings may differ in: its own in either, and [global]'s that
    // differ, which it inherits.
    QSet<QString> identitiesOf(const SambaReading::Section& old, const SambaReading::Section& now,
                               const QSet<QString>& globalChanges) const
    {
        const auto& oldValues = before.valuesOf(old);
        const auto& nowValues = after.valuesOf(now);
        QSet<QString> identities(oldValues.keyBegin(), oldValues.keyEnd());
        for (auto it = nowValues.keyBegin(); it != nowValues.keyEnd(); ++it)
            identities.insert(*it);
        return identities.unite(globalChanges);
    }

    const SambaReading& before;
    const SambaReading& after;
    const std::function<const SambaReading*()>& shown;
    const ShownWindow& window;
};

std::optional<TextSetting> settingOf(const SambaTextReading::Section& section, const QString& identity)
{
    const auto set = section.settings.constFind(identity);
    return set == section.settings.cend() || set->inverted ? std::nullopt : std::optional(*set);
}

} // namespace

std::shared_ptr<const ShownWindow> shownWindowOf(const SaveSources& window, const ParameterNames& names)
{
    return std::make_shared<const ShownWindow>(window, names);
}

QString firstUneditedTextChange(const SambaReading& before, const SambaTextReading& beforeText,
                                const SambaTextReading& afterText, const ShownWindow& window,
                                const ParameterNames& names)
{
    const SambaTextReading::Section& oldGlobal = beforeText.global();
    const SambaTextReading::Section& newGlobal = afterText.global();
    // testparm prints its own log level, and a machine's default whether the text sets it or not.
    QStringList blind = names.machineDefaults.values();
    for (const CommandLineParameter& parameter : testparmCommandLineParameters())
        blind.append(parameterIdentity(parameter.name));
    for (const QString& identity : blind) {
        const auto old = oldGlobal.settings.constFind(identity);
        const auto now = newGlobal.settings.constFind(identity);
        const bool oldSet = old != oldGlobal.settings.cend();
        const bool nowSet = now != newGlobal.settings.cend();
        if (oldSet == nowSet && (!oldSet || !isCommandLineParameter(identity) || old->value == now->value))
            continue;
        const QString name = names.names.value(identity, identity);
        if (!window.edited(kGlobal, identity, name))
            return notKept(name, kGlobal);
    }
    // testparm prints the sections Samba makes whether the text writes them or not.
    for (const SambaTextReading::Section& now : afterText.sections()) {
        if (&now != &newGlobal && !beforeText.find(now.key) && !window.share(now.key))
            return shareAdded(now.key);
    }
    // A share's string testparm may leave out: one beside a [global] value of that string parameter
    // that is not empty (an empty one is told from every other value).
    const QHash<QString, QString> inherited = globalStringsOf(before, names);
    for (const SambaTextReading::Section& old : beforeText.sections()) {
        const bool global = &old == &oldGlobal;
        const SambaTextReading::Section* now = global ? &newGlobal : afterText.find(old.key);
        if (!now || (!global && !window.share(old.key)))
            continue; // gone from the window: deleted or renamed
        // testparm reads include lines with no client ("%m" empty): their text and order are the texts'.
        if (old.includes != now->includes && !window.edited(old.key, kInclude, kInclude))
            return includesMoved(old.key);
        if (global)
            continue;
        for (const auto& [one, other] : {std::pair(&old, now), std::pair(now, &old)}) {
            for (auto it = one->settings.cbegin(); it != one->settings.cend(); ++it) {
                const auto given = inherited.constFind(it.key());
                if (given == inherited.cend())
                    continue;
                const std::optional<TextSetting> is = settingOf(*one, it.key());
                const std::optional<TextSetting> was = settingOf(*other, it.key());
                if (was == is)
                    continue;
                if (!(was && hiddenBeside(*given, was->value)) && !(is && hiddenBeside(*given, is->value)))
                    continue; // testparm's reading shows it
                const QString name = names.names.value(it.key(), it.key());
                if (!window.edited(old.key, it.key(), name))
                    return notKept(name, old.key);
            }
        }
    }
    return {};
}

QString firstUneditedValueChanged(const SambaReading& before, const SambaReading& after,
                                  const SambaTextReading& beforeText,
                                  const std::function<const SambaReading*()>& shown, const ShownWindow& window)
{
    const Check check {before, after, shown, window};
    // Most of a save's sections are printed alike, line for line.
    QSet<QString> globalChanges;
    if (before.global().body != after.global().body) {
        const auto& old = before.valuesOf(before.global());
        const auto& now = after.valuesOf(after.global());
        QSet<QString> identities(old.keyBegin(), old.keyEnd());
        for (auto it = now.keyBegin(); it != now.keyEnd(); ++it)
            identities.insert(*it);
        if (QString why = check.firstReadingChanged(before.global(), after.global(), identities); !why.isEmpty())
            return why;
        for (const QString& identity : identities) {
            if (valueOf(before.value(before.global(), identity)) != valueOf(after.value(after.global(), identity)))
                globalChanges.insert(identity);
        }
    }
    for (const SambaReading::Section& old : before.sections()) {
        if (&old == &before.global())
            continue;
        const SambaReading::Section* now = after.find(old.key);
        const bool shows = window.share(old.key);
        // Sections the old text does not open are Samba's own making (home shares, registry shares,
        // printers) and follow from what is compared.
        const bool opened = beforeText.find(old.key);
        if (!now) {
            if (opened && (shows || !window.loaded(old.key)))
                return shareLost(old.key);
            continue;
        }
        if (!opened)
            continue;
        if (!shows && opened && window.loaded(old.key))
            return shareAdded(old.key); // deleted in the window, still read
        if (globalChanges.isEmpty() && old.body == now->body)
            continue;
        if (QString why = check.firstReadingChanged(old, *now, check.identitiesOf(old, *now, globalChanges));
            !why.isEmpty())
            return why;
    }
    // A section neither text opens that Samba makes after an edit of [global] ("auto services") is the
    // edit's; the texts' own sections are compared in firstUneditedTextChange.
    for (const SambaReading::Section& now : after.sections()) {
        if (&now != &after.global() && !before.find(now.key) && !window.share(now.key) && !window.editedIn(kGlobal))
            return shareAdded(now.key);
    }
    return {};
}

SaveLastCheck::SaveLastCheck(const QString& testParmPath, const std::optional<QByteArray>& oldText)
    : m_testParmPath(testParmPath), m_oldText(oldText)
{
    if (!m_oldText)
        return;
    m_readingOld = std::jthread([this, run = startFullReading(m_testParmPath)] { m_oldResult = run->finish(*m_oldText); });
    m_newRun = startFullReading(m_testParmPath);
}

SaveLastCheck::~SaveLastCheck() = default;

void SaveLastCheck::readOldText(const ParameterNames& names, const IncludeVariables& variables,
                                const QSet<QString>& distinct, const SaveSources& window)
{
    m_names = names;
    m_variables = variables;
    m_distinct = distinct;
    m_read = true;
    if (!m_oldText)
        return;
    m_before.emplace(QByteArrayView(*m_oldText), m_names, m_variables, true, m_distinct);
    m_window = shownWindowOf(window, m_names);
}

void SaveLastCheck::readNewText(const QByteArray& text)
{
    m_after.emplace(QByteArrayView(text), m_names, m_variables, true, m_distinct);
}

void SaveLastCheck::expect(const QString& normalForm)
{
    if (!m_newRun || !m_read)
        return;
    m_expected = platform::text::toBytes(normalForm);
    if (!m_expected)
        return;
    m_readingExpected = std::jthread([this, run = std::move(m_newRun)] { m_expectedResult = run->finish(*m_expected); });
    m_readingExpectedText = std::jthread([this] { readNewText(*m_expected); });
}

QString SaveLastCheck::firstChange(const QByteArray& toWrite, const QByteArray& firstForm, const QString& refusedText)
{
    if (!m_oldText || !m_read)
        return {};
    // Where the text to write is not the one expected, it is asked of a testparm of its own.
    const bool asExpected = m_expected && toWrite == *m_expected;
    if (!asExpected) {
        m_toWrite = toWrite;
        auto run = m_newRun ? std::move(m_newRun) : startFullReading(m_testParmPath);
        m_readingNew = std::jthread([this, run = std::move(run)] { m_newResult = run->finish(m_toWrite); });
    }
    QString why;
    m_readingOld.join();
    if (!fullReadingFrom(m_oldResult, oldTextNotRead(), m_oldReading, why))
        return why;
    if (m_readingExpectedText.joinable())
        m_readingExpectedText.join();
    if (!asExpected)
        readNewText(toWrite);
    // The texts are compared where testparm is blind while testparm reads the new one.
    why = firstUneditedTextChange(*m_oldReading, *m_before, *m_after, *m_window, m_names);
    std::jthread& reading = asExpected ? m_readingExpected : m_readingNew;
    reading.join();
    if (!why.isEmpty() || !fullReadingFrom(asExpected ? m_expectedResult : m_newResult, refusedText, m_newReading, why))
        return why;
    // Samba's reading of the window's model, asked only where a value reads otherwise than before.
    std::optional<std::optional<SambaReading>> shown;
    const auto windowReading = [&]() -> const SambaReading* {
        if (!shown) {
            QString unused;
            shown.emplace();
            fullReadingFrom(startFullReading(m_testParmPath)->finish(firstForm), {}, *shown, unused);
        }
        return *shown ? &**shown : nullptr;
    };
    return firstUneditedValueChanged(*m_oldReading, *m_newReading, *m_before, windowReading, *m_window);
}

} // namespace sambaconfig
