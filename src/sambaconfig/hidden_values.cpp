#include "sambaconfig/hidden_values.h"

#include "platform/text.h"
#include "sambaconfig/include_lines.h"
#include "sambaconfig/parameter_catalogue.h"
#include "sambaconfig/parameter_rows.h"
#include "sambaconfig/samba_value_rules.h"
#include "sambaconfig/save_model.h"
#include "sambaconfig/testparm_output.h"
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

void takeWhatTheNormalFormHides(platform::Dictionary& effective, platform::Dictionary* full,
                                const SambaTextReading& text, const ParameterNames& names)
{
    // The section of the model that each section of the text is; sections the text does not open are
    // Samba's own making.
    QHash<const SambaTextReading::Section*, QString> modelSection {{&text.global(), kGlobal}};
    QSet<QString> madeBySamba;
    for (const QString& section : sectionNamesOf(full ? *full : effective)) {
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
    for (const SambaTextReading::Section& section : text.sections()) {
        const QString model = modelSection.value(&section);
        if (model.isEmpty())
            continue;
        const bool global = &section == &text.global();
        for (auto it = section.settings.cbegin(); it != section.settings.cend(); ++it) {
            // Parametric options are printed as written; an inverse synonym's value is not its
            // parameter's (and only yes/no values have one, which the normal form keeps).
            // What Samba forced as the section ended (implied_unavailability.h) is not smb.conf's.
            const auto name = names.names.constFind(it.key());
            if (it->inverted || name == names.names.cend() || isParametricOption(it.key())
                || section.forced.contains(it.key()))
                continue;
            const QString key = model + u'/' + *name;
            const bool shown = effective.hasKey(key);
            const std::optional<QString> value = shown ? effective.text(key) : readingValue(reading, model, *name);
            const bool alike =
                settingsReadAlike(names, it.key(), *it, value ? std::optional(TextSetting {*value}) : std::nullopt, nullptr);
            if (alike && !(global && !shown && hasMachineDefault(*name)))
                continue;
            // A value equal to a default this machine computes is kept as testparm prints it.
            const QString kept = alike && value ? *value : it->value;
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

platform::DictionaryRef valuesTheNormalFormHides(QStringView normalForm, const platform::Dictionary& written,
                                                 const ParameterNames& names, const DefaultValues* defaults,
                                                 const QSet<QString>& distinct, HiddenFrom from)
{
    const SambaTextReading normal(normalForm, names, {}, false, distinct);
    platform::DictionaryRef hidden;
    const SambaTextReading::Section* section = nullptr;
    QStringView previous;
    for (const platform::Dictionary::Entry& entry : written.entries()) {
        const QStringView sectionPart = stores::sectionOfKey(entry.key);
        if (sectionPart.isNull())
            continue;
        if (sectionPart != previous || !section) {
            previous = sectionPart;
            section = normal.find(sectionPart);
        }
        const QStringView parameter = stores::parameterOfKey(entry.key);
        const QString identity = names.parameterOf(parameter);
        if (!section || identity == u"include" || identity == u"copy")
            continue;
        const QString value = entry.value.toString();
        std::optional<TextSetting> read = normal.value(*section, identity);
        if (from == HiddenFrom::ItsOwnLines && !section->settings.contains(identity))
            read.reset();
        if (read && !read->inverted && read->value == value)
            continue;
        if ((read || from == HiddenFrom::WhatItReads) && settingsReadAlike(names, identity, TextSetting {value}, read, defaults))
            continue;
        if (!hidden)
            hidden = platform::newDictionary(platform::KeyCase::AsciiOnly);
        hidden->setValue(entry.key, value);
    }
    return hidden;
}

} // namespace sambaconfig
