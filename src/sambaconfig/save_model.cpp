#include "sambaconfig/save_model.h"

#include "platform/text.h"
#include "sambaconfig/copied_shares.h"
#include "sambaconfig/implied_unavailability.h"
#include "sambaconfig/include_lines.h"
#include "sambaconfig/parameter_catalogue.h"
#include "sambaconfig/share_dictionary.h"
#include "sambaconfig/share_helpers.h"
#include "stores/ini_file.h"
#include "stores/copied_sections.h"
#include "stores/section_key.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace sambaconfig {

namespace text = platform::text;

namespace {

const QString kGlobal = QStringLiteral("global");
const QString kGlobalPrefix = QStringLiteral("GLOBAL/");
const QString kPath = QStringLiteral("path");
const QString kAvailable = QStringLiteral("available");

// Whether a model's key is one of [global]'s: a share may be named "global/x", so the prefix alone
// does not tell.
bool isGlobalKey(const QString& key)
{
    return text::startsWith(key, kGlobalPrefix) && stores::sectionEnd(key) == kGlobalPrefix.size() - 1;
}

// A value as text; a text value is taken as it is, without a conversion.
QString textOf(const platform::Variant& value)
{
    return value.typeId() == QMetaType::QString ? *static_cast<const QString*>(value.constData()) : value.toString();
}

// The values of one [global] by folded parameter name, and whether a value reads as another does
// (yes/no values compared as such). A save asks this for every parameter of every share, so a lookup
// allocates nothing for a name already folded.
class GlobalValues {
public:
    GlobalValues(const platform::Dictionary* full, const QSet<QString>& booleans) : m_booleans(&booleans)
    {
        if (!full)
            return;
        for (const auto& entry : full->entries()) {
            if (isGlobalKey(entry.key))
                set(entry.key.mid(kGlobalPrefix.size()), withoutPlaceholder(textOf(entry.value)));
        }
    }

    void set(const QString& parameter, const QString& value)
    {
        const QString folded = parameter.toCaseFolded();
        const auto known = m_values.find(QStringView(folded));
        if (known != m_values.end()) {
            known->value = value;
            return;
        }
        // The names stay in m_names, whose texts the hash's keys view.
        m_names.append(folded);
        m_values.insert(QStringView(m_names.last()), {value, m_booleans->contains(folded)});
    }

    // The value of a parameter, or null where this [global] has none.
    const QString* find(QStringView parameter) const
    {
        const Value* value = lookUp(parameter);
        return value ? &value->value : nullptr;
    }

    // Whether value reads as this [global]'s value of the parameter. A parameter it has no value of
    // counts as unset: an empty value reads as that.
    bool reads(QStringView parameter, const QString& value) const
    {
        const Value* known = lookUp(parameter);
        if (!known)
            return value.isEmpty();
        return sameValue(known->boolean, known->value, value);
    }

    bool isBoolean(QStringView parameter) const
    {
        const Value* known = lookUp(parameter);
        return known && known->boolean;
    }

    static bool sameValue(bool boolean, const QString& a, const QString& b) { return readAlike(boolean, a, b); }

private:
    struct Value {
        QString value;
        bool boolean;
    };

    const Value* lookUp(QStringView parameter) const
    {
        auto it = m_values.constFind(parameter);
        if (it == m_values.cend()) {
            const QString folded = parameter.toString().toCaseFolded();
            if (folded == parameter)
                return nullptr;
            it = m_values.constFind(QStringView(folded));
            if (it == m_values.cend())
                return nullptr;
        }
        return &*it;
    }

    const QSet<QString>* m_booleans;
    QList<QString> m_names;
    QHash<QStringView, Value> m_values;
};

// Whether smb.conf's own text sets a parameter in a section, and the value Samba reads of that text
// alone.
class OwnText {
public:
    OwnText(const OwnParameters* own, const platform::Dictionary* reading) : m_sets(own), m_reading(reading) {}

    // Whether the question can be asked: smb.conf includes other files and its text was read.
    bool known() const { return m_sets; }

    // Whether smb.conf's own text sets anything in the section.
    bool hasSection(const QString& sectionKey) const { return m_sets->contains(sectionKey); }

    bool sets(const QString& sectionKey, QStringView parameter) const
    {
        const auto section = m_sets->constFind(sectionKey);
        return section != m_sets->cend() && section->contains(parameterIdentity(parameter));
    }

    // The value Samba reads of smb.conf's own text, its include lines left out, for a parameter of a
    // section (upper case, as the INI model holds it); otherwise when that reading is not at hand.
    QString value(const QString& section, const QString& parameter, const QString& otherwise) const
    {
        return m_reading ? readingValue(*m_reading, section, parameter).value_or(otherwise) : otherwise;
    }

private:
    const OwnParameters* m_sets;
    const platform::Dictionary* m_reading;
};

struct WrittenEntry {
    QString key;
    QString value;
};

// What the shares' entries are weighed against.
struct ShareContext {
    const GlobalValues& newGlobal;    // [global] as the save writes it
    const GlobalValues& loadedGlobal; // [global] as loaded
    const platform::Dictionary* loadedFull;
    const OwnText& own;
    const QHash<QString, const platform::Dictionary*>& shareBySection; // by stores::sectionName
    const ShareCopies& copies;
};

// A share's entries that the save writes: every parameter but "myRow" whose value is not what the
// share inherits from the new [global], under the section key's form ("SECTION/parameter") as Put
// makes it; see fillSaveModel for the two exceptions.
std::vector<WrittenEntry> writtenEntriesOf(const platform::Dictionary& share, const ShareContext& context)
{
    std::vector<WrittenEntry> written;
    std::vector<WrittenEntry> included; // the path and parametric options only an included file gives
    const QString section = stores::sectionName(shareSection(share));
    const QString sectionPrefix = section + u'/';
    // A share that copies another takes the source's values where it sets none: a value equal to
    // what [global] gives is written where the source gives another.
    const QString sourceSection = copySourceOf(share, section, context.copies.sections);
    const platform::Dictionary* source = sourceSection.isEmpty() || sourceSection == section
        ? nullptr
        : context.shareBySection.value(sourceSection);
    // Whether the source, as the window shows it, gives the share this value.
    const auto sourceGives = [&](QStringView parameterPart, bool parametric, const QString& value) {
        const QString sourceKey = sourceSection + u'/' + parameterPart.toString();
        return parametric ? source->hasKey(sourceKey) && source->text(sourceKey) == value
                          : !source->hasKey(sourceKey)
                || GlobalValues::sameValue(context.newGlobal.isBoolean(parameterPart), source->text(sourceKey), value);
    };
    // Where smb.conf includes files, a value nobody edited may be left to what gives it: an included
    // file, or a copy, unless the share no longer copies as loaded or its source now gives another.
    const bool copyChanged = context.own.known() && !copyAsLoaded(share, section, context.loadedFull);
    const bool onLoop = source && context.copies.onLoops.contains(section);
    // Walked without making a loaded share's deferred entries (platform/dictionary.h).
    share.forEach([&](const QString& key, const platform::Variant& entryValue) {
        const QStringView parameterPart = stores::parameterOfKey(key);
        if (parameterPart.isEmpty() || parameterPart.compare(kMyRow, Qt::CaseInsensitive) == 0)
            return;
        QString value = textOf(entryValue);
        // Samba refuses an empty copy line: a share that copies nothing says nothing.
        if (stores::isCopyParameter(parameterPart) && stores::trimmedSambaBlanks(value).isEmpty())
            return;
        // A share's parametric option is its own even where [global] sets the same value: it stays
        // when [global]'s changes.
        const bool parametric = isParametricOption(parameterPart);
        bool inherits = !parametric && context.newGlobal.reads(parameterPart, value);
        // On a loop of copies the source's parametric options came from the share itself: it says them.
        if ((inherits || (parametric && !onLoop)) && source)
            inherits = sourceGives(parameterPart, parametric, value);
        if (inherits && !context.own.known())
            return;
        const QString parameter = text::lower(stores::trimmedSambaBlanks(parameterPart).toString());
        if (context.own.known()) {
            // The value as loaded: the share's own, else what it inherited.
            const auto loaded = [&] {
                if (context.loadedFull && context.loadedFull->hasKey(sectionPrefix + parameter))
                    return withoutPlaceholder(context.loadedFull->text(sectionPrefix + parameter));
                const QString* inherited = context.loadedGlobal.find(parameter);
                return inherited ? *inherited : QString();
            };
            if (GlobalValues::sameValue(context.newGlobal.isBoolean(parameter), loaded(), value)) {
                if (context.own.sets(section, parameter)) {
                    written.push_back({sectionPrefix + parameter, context.own.value(section, parameter, value)});
                    return;
                }
                if ((parametric || parameter == kPath) && !context.own.hasSection(section)) {
                    included.push_back({sectionPrefix + parameter, std::move(value)});
                    return;
                }
                if ((parametric || !context.loadedGlobal.reads(parameter, value)) && !copyChanged
                    && (!source || sourceGives(parameterPart, parametric, value)))
                    return; // an included file or the copy gives the share this value, and goes on giving it
            } else if (inherits) {
                // Edited to what [global] gives: said by the share itself, since an included file may
                // give the share another value.
                written.push_back({sectionPrefix + parameter, std::move(value)});
                return;
            }
        }
        if (!inherits)
            written.push_back({sectionPrefix + parameter, std::move(value)});
    });
    // A share that only an included file defines, once smb.conf's text sets something in it too, has a
    // section there of its own: Samba forgets the parametric options the file gave the share where that
    // section comes after the file, and makes the share unavailable for good where it comes before,
    // without a path. Both are said again.
    if (!written.empty())
        written.insert(written.end(), std::make_move_iterator(included.begin()), std::make_move_iterator(included.end()));
    // The model holds a section only through its keys: a share of smb.conf that says nothing of its own
    // says the "available" it inherits, which Samba reads alike (testparm's normal form then prints the
    // bare header), so that the share is still written.
    else if (!context.own.known() || context.own.hasSection(section)) {
        const QString* inherited = context.newGlobal.find(kAvailable);
        written.push_back({sectionPrefix + kAvailable, inherited ? *inherited : kAvailableByDefault});
    }
    return written;
}

} // namespace

std::optional<QString> readingValue(const platform::Dictionary& reading, const QString& section, const QString& parameter)
{
    for (const QString& key : {section + u'/' + parameter, kGlobalPrefix + parameter}) {
        if (reading.hasKey(key))
            return withoutPlaceholder(reading.text(key));
    }
    return std::nullopt;
}

bool readAlike(bool boolean, const QString& a, const QString& b)
{
    return boolean ? readsAsTrue(a) == readsAsTrue(b) : a == b;
}

QSet<QString> booleanParameters(const platform::Dictionary* catalogue)
{
    QSet<QString> booleans;
    if (catalogue) {
        for (const auto& entry : catalogue->entries())
            if (isBooleanType(entry.value.toString()))
                booleans.insert(stores::parameterOfKey(entry.key).toString().toCaseFolded());
    }
    return booleans;
}

void fillSaveModel(stores::classINI_FILE& model, const SaveSources& sources)
{
    const QSet<QString> booleans = booleanParameters(sources.catalogue);
    const GlobalValues loadedGlobal(sources.loadedFull, booleans);
    const OwnText own(sources.own, sources.ownReading);
    GlobalValues newGlobal(sources.loadedFull, booleans);
    QSet<QString> offered;
    for (const ParameterRow& row : sources.serverRows) {
        offered.insert(row.name.toCaseFolded());
        newGlobal.set(row.name, row.configValue());
    }

    // The shares' entries are sorted out on several cores (each share's on its own, reading only what
    // is shared) while [global] is written, then put into the model in the shares' order, so a later
    // row still replaces an earlier one's value.
    QHash<QString, const platform::Dictionary*> shareBySection;
    for (const platform::DictionaryRef& share : sources.shares) {
        if (share && !share->isEmpty())
            shareBySection.insert(stores::sectionName(shareSection(*share)), share.get());
    }
    const ShareCopies copies = shareCopiesOf(sources.shares);
    const ShareContext context {newGlobal, loadedGlobal, sources.loadedFull, own, shareBySection, copies};
    const qsizetype count = sources.shares.size();
    std::vector<std::vector<WrittenEntry>> written(static_cast<std::size_t>(count));
    std::atomic<qsizetype> next {0};
    const auto sortOut = [&] {
        for (qsizetype i = next.fetch_add(1, std::memory_order_relaxed); i < count;
             i = next.fetch_add(1, std::memory_order_relaxed)) {
            if (const platform::DictionaryRef& share = sources.shares.at(i); share && !share->isEmpty())
                written[static_cast<std::size_t>(i)] = writtenEntriesOf(*share, context);
        }
    };
    std::vector<std::jthread> helpers; // joined also when [global] cannot be written
    for (int h = shareHelperCount(count); h > 0; --h)
        helpers.emplace_back(sortOut);
    const platform::Dictionary* sambaDefaults = sources.defaults ? sources.defaults() : nullptr;
    const GlobalValues defaults(sambaDefaults, booleans);

    // A [global] value is written where the loaded [global] set it or the user changed it. Set means
    // printed in testparm's normal form, or read otherwise than Samba's default: the normal form leaves
    // out a few values that are set ("smb encrypt = required"). A value Samba takes by default is not
    // written: testparm keeps a few defaults written out ("mangling char = ~"), so a save without edits
    // would add lines. Without Samba's defaults at hand, a share parameter's row counts as set only
    // where the normal form printed it, and every other row with a value is written.
    const QSet<QString> shareParameters = sources.catalogue ? shareParameterNames(*sources.catalogue) : QSet<QString>();
    const QSet<QString> setInGlobal =
        sources.loadedEffective ? parametersSetInGlobal(*sources.loadedEffective) : QSet<QString>();
    const QString ownGlobal = stores::sectionName(kGlobal);
    for (const ParameterRow& row : sources.serverRows) {
        const QString folded = row.name.toCaseFolded();
        const QString value = row.configValue();
        const bool edited = !loadedGlobal.reads(folded, value);
        const QString* loaded = loadedGlobal.find(folded);
        const bool set = setInGlobal.contains(folded)
            || (sambaDefaults ? loaded && !defaults.reads(folded, *loaded)
                                 : !shareParameters.contains(folded) && !value.isEmpty());
        if (!edited && own.known()) {
            // Where smb.conf includes files, what its own text sets is written as Samba reads that
            // text alone, whatever the included files make of it; what it does not set is theirs.
            if (own.sets(ownGlobal, folded))
                model.Put(kGlobal, row.name, own.value(QStringLiteral("GLOBAL"), folded, value));
            continue;
        }
        if (edited || set)
            model.Put(kGlobal, row.name, value);
    }

    if (sources.loadedEffective) {
        for (const auto& entry : sources.loadedEffective->entries()) {
            if (!isGlobalKey(entry.key))
                continue;
            const QString parameter = entry.key.mid(kGlobalPrefix.size());
            const QString value = entry.value.toString();
            if (offered.contains(parameter.toCaseFolded()) || (value.isEmpty() && !isParametricOption(parameter)))
                continue;
            if (own.known() && !own.sets(ownGlobal, parameter))
                continue;
            model.Put(kGlobal, parameter, own.known() ? own.value(QStringLiteral("GLOBAL"), parameter, value) : value);
        }
    }

    sortOut();
    for (std::jthread& helper : helpers)
        helper.join();
    for (const std::vector<WrittenEntry>& entries : written) {
        for (const WrittenEntry& entry : entries)
            model.INI_Data->setValue(entry.key, entry.value);
    }
}

} // namespace sambaconfig
