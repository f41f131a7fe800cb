#include "sambaconfig/hidden_values.h"

#include "platform/text.h"
#include "sambaconfig/include_lines.h"
#include "sambaconfig/parameter_catalogue.h"
#include "sambaconfig/parameter_rows.h"
#include "sambaconfig/command_line_parameters.h"
#include "sambaconfig/save_model.h"
#include "sambaconfig/testparm_output.h"
#include "stores/copied_sections.h"
#include "stores/section_key.h"

#include <QHash>
#include <QSet>

namespace sambaconfig {

namespace {

const QString kGlobal = QStringLiteral("GLOBAL");

void removeSections(platform::Dictionary& model, const QSet<QString>& sections)
{
    QStringList keys;
    for (const platform::Dictionary::Entry& entry : model.entries()) {
        if (sections.contains(stores::sectionOfKey(entry.key).toString()))
            keys.append(entry.key);
    }
    for (const QString& key : keys)
        model.remove(key);
}

} // namespace

DefaultValues defaultValuesOf(const platform::Dictionary* emptyConfigurationReading)
{
    DefaultValues values;
    if (!emptyConfigurationReading)
        return values;
    for (const platform::Dictionary::Entry& entry : emptyConfigurationReading->entries()) {
        if (stores::sectionOfKey(entry.key) == kGlobal)
            values.insert(parameterIdentity(stores::parameterOfKey(entry.key)), withoutPlaceholder(entry.value.toString()));
    }
    return values;
}

QHash<QString, QString> globalStringsOf(const platform::Dictionary& reading, const ParameterNames& names)
{
    QHash<QString, QString> strings;
    for (const QString& identity : names.strings) {
        if (const std::optional<QString> value = readingValue(reading, kGlobal, names.names.value(identity));
            value && !value->isEmpty())
            strings.insert(identity, *value);
    }
    return strings;
}

QHash<QString, QString> globalStringsOf(const SambaReading& reading, const ParameterNames& names)
{
    QHash<QString, QString> strings;
    for (const auto& [identity, printed] : reading.valuesOf(reading.global()).asKeyValueRange()) {
        if (!printed.value.isEmpty() && names.strings.contains(identity))
            strings.insert(identity, printed.value.toString());
    }
    return strings;
}

bool hiddenBeside(QStringView inherited, QStringView value)
{
    return inherited != value && sambaTakesAlike(inherited, value);
}

bool mayBeHiddenInShares(const ParameterNames& names, const QHash<QString, QString>& globalStrings,
                         const QString& identity, QStringView value)
{
    if (names.lists.contains(identity) && value.contains(u'"'))
        return true;
    const auto given = globalStrings.constFind(identity);
    return given != globalStrings.cend() && hiddenBeside(*given, value);
}

bool normalFormHides(const ParameterNames& names, const QString& identity, const QString& value,
                     const std::optional<QString>& printed)
{
    if (printed == value)
        return false;
    // A list item in quotes may hold a separator, and testparm prints the items without their quotes.
    if (names.lists.contains(identity) && value.contains(u'"'))
        return true;
    // testparm compares strings with letter case ignored: a share's "Users" beside [global]'s "users"
    // is printed as no value of its own, though Samba uses it.
    return names.strings.contains(identity) && printed && hiddenBeside(*printed, value);
}

void takeWhatTheNormalFormHides(platform::Dictionary& effective, platform::Dictionary* full,
                                const SambaTextReading& text, const ParameterNames& names,
                                const QSet<QString>& printed)
{
    // The section of the model that each section of the text is; sections the text does not open are
    // Samba's own making.
    QHash<const SambaTextReading::Section*, QString> modelSection {{&text.global(), kGlobal}};
    QSet<QString> madeBySamba;
    for (const QString& section : printed) {
        if (section == kGlobal)
            continue;
        if (const SambaTextReading::Section* found = text.find(section))
            modelSection.insert(found, section);
        else
            madeBySamba.insert(section);
    }
    if (!madeBySamba.isEmpty()) {
        removeSections(effective, madeBySamba);
        if (full)
            removeSections(*full, madeBySamba);
    }

    const platform::Dictionary& reading = full ? *full : effective;
    // A share's string is hidden only beside a [global] value it equals but for letter case: most
    // settings are passed over at once.
    const QHash<QString, QString> globalStrings = globalStringsOf(reading, names);
    for (const SambaTextReading::Section& section : text.sections()) {
        const QString model = modelSection.value(&section);
        if (model.isEmpty())
            continue;
        const bool global = model == kGlobal;
        for (auto it = section.settings.cbegin(); it != section.settings.cend(); ++it) {
            if (!global && !mayBeHiddenInShares(names, globalStrings, it.key(), it->value))
                continue;
            // Parametric options are printed as written; an inverse synonym's value is not its
            // parameter's (and only yes/no values have one, which the normal form keeps).
            const auto name = names.names.constFind(it.key());
            if (it->inverted || name == names.names.cend())
                continue;
            const QString key = model + u'/' + *name;
            const bool shown = effective.hasKey(key);
            const std::optional<QString> printed = shown ? effective.text(key) : readingValue(reading, model, *name);
            const bool machineDefault = global && !shown && names.machineDefaults.contains(it.key());
            if (!machineDefault && !normalFormHides(names, it.key(), it->value, printed))
                continue;
            // A value equal to a default this machine computes is kept as testparm prints it.
            const QString kept = machineDefault && printed ? *printed : it->value;
            effective.setValue(key, kept);
            if (full)
                full->setValue(key, kept.isEmpty() ? kPlaceholderCompletion.toString() : kept);
        }
    }
}

QString withoutSectionsSambaMakes(QStringView normalForm, const QSet<QString>& opened)
{
    QString kept;
    kept.reserve(normalForm.size());
    bool keeping = true;
    qsizetype from = 0;
    while (from < normalForm.size()) {
        qsizetype end = normalForm.indexOf(u'\n', from);
        end = end < 0 ? normalForm.size() : end + 1;
        const QStringView line = normalForm.mid(from, end - from);
        // testparm prints a header as "[name]" at the start of its line.
        if (line.startsWith(u'[')) {
            const QString section = stores::sectionName(line.mid(1, line.lastIndexOf(u']') - 1));
            keeping = section == kGlobal || opened.contains(section);
        }
        if (keeping)
            kept += line;
        from = end;
    }
    return kept;
}

platform::DictionaryRef valuesTheNormalFormHides(const QString& normalForm, const platform::Dictionary& written,
                                                 const ParameterNames& names, const DefaultValues* defaults,
                                                 HiddenFrom from)
{
    const SambaReading normal(normalForm);
    const auto& normalGlobal = normal.valuesOf(normal.global());
    // A share that copies another reads the copy's value where it has no line of its own: each value
    // the window writes there keeps its line.
    QSet<QString> copying;
    written.forEach([&](const QString& key, const platform::Variant&) {
        if (stores::isCopyParameter(stores::parameterOfKey(key)))
            copying.insert(stores::sectionOfKey(key).toString());
    });
    // What the normal form gives a section where it has no line of its own.
    const auto inherited = [&](bool global, const QString& identity) -> std::optional<QString> {
        if (const auto line = normalGlobal.constFind(identity); !global && line != normalGlobal.cend())
            return line->value.toString();
        if (defaults && defaults->contains(identity))
            return defaults->value(identity);
        return std::nullopt;
    };
    platform::DictionaryRef hidden;
    const SambaReading::Section* section = nullptr;
    bool ownLinesOnly = false;
    QStringView previous;
    QHash<QStringView, QString> identities;
    const QList<platform::Dictionary::Entry> entries = written.entries();
    for (const platform::Dictionary::Entry& entry : entries) {
        const QStringView sectionPart = stores::sectionOfKey(entry.key);
        if (sectionPart.isNull())
            continue;
        if (sectionPart != previous || !section) {
            previous = sectionPart;
            section = normal.find(sectionPart);
            ownLinesOnly = from == HiddenFrom::ItsOwnLines || copying.contains(sectionPart.toString());
        }
        if (!section)
            continue;
        // A model names few parameters many times: each name is made an identity once.
        const QStringView parameter = stores::parameterOfKey(entry.key);
        auto known = identities.find(parameter);
        if (known == identities.end())
            known = identities.insert(parameter, names.parameterOf(parameter));
        const QString& identity = *known;
        if (identity == u"include" || identity == u"copy")
            continue;
        const QString value = entry.value.toString();
        const bool global = section == &normal.global();
        // Most values are printed as the window has them: a section's lines are read only where one
        // may be hidden.
        const bool quoted = names.lists.contains(identity) && value.contains(u'"');
        if (!ownLinesOnly && !global && !quoted) {
            const std::optional<QString> given = names.strings.contains(identity) ? inherited(false, identity) : std::nullopt;
            if (!given || *given == value || !sambaTakesAlike(*given, value))
                continue;
        }
        const auto& lines = normal.valuesOf(*section);
        const auto own = lines.constFind(identity);
        if (own != lines.cend() && own->value == value)
            continue;
        bool keep = own == lines.cend()
            && (ownLinesOnly || (global && (names.machineDefaults.contains(identity) || isCommandLineParameter(identity))));
        if (!keep)
            keep = normalFormHides(names, identity, value,
                                   own != lines.cend() ? std::optional(own->value.toString()) : inherited(global, identity));
        if (!keep)
            continue;
        if (!hidden)
            hidden = platform::newDictionary(platform::KeyCase::AsciiOnly);
        hidden->setValue(entry.key, value);
    }
    return hidden;
}

} // namespace sambaconfig
