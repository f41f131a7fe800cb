#include "sambaconfig/samba_text_reading.h"

#include "platform/text.h"
#include "sambaconfig/include_lines.h"
#include "sambaconfig/parameter_catalogue.h"
#include "sambaconfig/samba_value_rules.h"
#include "sambaconfig/parameter_rows.h"
#include "stores/copied_sections.h"
#include "stores/section_key.h"

#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

namespace sambaconfig {

namespace {

const QString kGlobal = QStringLiteral("GLOBAL");
const QString kInclude = QStringLiteral("include");
const QString kCopy = QStringLiteral("copy");
// Samba stops reading includes this deep (an included file that includes itself).
constexpr int kIncludeDepthLimit = 100;

// An include line's path with Samba's variables put in as testparm puts them; other variables
// stay as written, as testparm leaves them.
QString includedPath(QStringView value, const IncludeVariables& variables)
{
    QString path;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != u'%' || i + 1 == value.size()) {
            path += value[i];
            continue;
        }
        const QChar variable = value[i + 1];
        if (variable == u'$' && i + 2 < value.size() && value[i + 2] == u'(') {
            if (const qsizetype close = value.indexOf(u')', i + 3); close > 0) {
                path += qEnvironmentVariable(value.mid(i + 3, close - i - 3).toString().toLocal8Bit().constData());
                i = close;
                continue;
            }
        }
        switch (variable.unicode()) {
        case 'U': case 'D': case 'm': case 'M': break;
        case 'I': case 'i': path += QStringLiteral("0.0.0.0"); break;
        case 'R': case 'a': path += QStringLiteral("UNKNOWN"); break;
        case 'j': case 'J': path += QStringLiteral("0_0_0_0"); break;
        case 'h': path += variables.hostName; break;
        case 'L': case 'N': path += variables.netbiosName; break;
        default: path += value.mid(i, 2); break;
        }
        ++i;
    }
    return path;
}

} // namespace

IncludeVariables includeVariablesOf(const platform::Dictionary* fullReading)
{
    IncludeVariables variables;
    // Samba's host name ends at its first dot.
    const QString host = QSysInfo::machineHostName();
    variables.hostName = host.left(host.indexOf(u'.'));
    if (fullReading)
        variables.netbiosName = fullReading->text(kGlobal + QStringLiteral("/netbios name"));
    return variables;
}

ParameterNames ParameterNames::of(const platform::Dictionary* catalogue)
{
    using Kind = ParameterNames::Kind;
    // "browsable=P_BOOL,FLAG_SYNONYM (synonym of browseable)",
    // "writeable=P_BOOLREV,FLAG_SYNONYM (inverse synonym of read only)".
    static const QString kSynonym = QStringLiteral("(synonym of ");
    static const QString kInverse = QStringLiteral("(inverse synonym of ");
    ParameterNames names;
    if (!catalogue)
        return names;
    const QSet<QString> share = shareParameterNames(*catalogue);
    for (const auto& entry : catalogue->entries()) {
        const QStringView name = stores::parameterOfKey(entry.key);
        const QString identity = parameterIdentity(name);
        const QString descriptor = entry.value.toString();
        for (const bool inverse : {false, true}) {
            const QString& mark = inverse ? kInverse : kSynonym;
            const qsizetype at = descriptor.indexOf(mark);
            if (at < 0)
                continue;
            const qsizetype end = descriptor.indexOf(u')', at);
            const QStringView of = QStringView(descriptor).mid(at + mark.size(), end < 0 ? -1 : end - at - mark.size());
            names.synonymOf.insert(identity, parameterIdentity(of));
            if (inverse)
                names.inverted.insert(identity);
        }
        if (names.synonymOf.contains(identity))
            continue;
        names.descriptors.insert(identity, descriptor);
        names.names.insert(identity, name.toString());
        const QString type = typeWord(descriptor).toUpper();
        if (type == u"P_BOOL" || type == u"P_BOOLREV")
            names.kinds.insert(identity, Kind::Boolean);
        else if (type != u"P_STRING" && !type.isEmpty())
            names.kinds.insert(identity, Kind::Parsed);
        if (hasMachineDefault(name))
            names.machineDefaults.insert(identity);
        if (share.isEmpty() || share.contains(name.toString().toCaseFolded()))
            names.shareParameters.insert(identity);
    }
    for (auto it = names.descriptors.cbegin(); it != names.descriptors.cend(); ++it)
        names.spellings.insert(it.key(), {it.key(), false, names.shareParameters.contains(it.key())});
    for (auto it = names.synonymOf.cbegin(); it != names.synonymOf.cend(); ++it)
        names.spellings.insert(it.key(), {*it, names.inverted.contains(it.key()), names.shareParameters.contains(*it)});
    return names;
}

QString ParameterNames::parameterOf(QStringView name) const
{
    const QString identity = parameterIdentity(name);
    return synonymOf.value(identity, identity);
}

QSet<QString> sectionNamesOf(const platform::Dictionary& model)
{
    QSet<QString> sections;
    QStringView previous;
    for (const platform::Dictionary::Entry& entry : model.entries()) {
        // The keys of a section follow one another.
        if (const QStringView section = stores::sectionOfKey(entry.key); section != previous || sections.isEmpty()) {
            previous = section;
            sections.insert(section.toString());
        }
    }
    return sections;
}

bool ParameterNames::takenInShares(const QString& identity) const
{
    return shareParameters.isEmpty() || shareParameters.contains(identity) || isParametricOption(identity);
}

SambaTextReading::SambaTextReading(QByteArrayView text, const ParameterNames& names, const IncludeVariables& variables,
                                   bool follow, const QSet<QString>& distinct)
    : m_names(names), m_variables(variables), m_follow(follow), m_distinct(distinct)
{
    open(kGlobal);
    read(platform::text::fromBytes(text), kGlobal, 0);
    endSection();
}

SambaTextReading::SambaTextReading(QStringView text, const ParameterNames& names, const IncludeVariables& variables,
                                   bool follow, const QSet<QString>& distinct)
    : m_names(names), m_variables(variables), m_follow(follow), m_distinct(distinct)
{
    open(kGlobal);
    read(text, kGlobal, 0);
    endSection();
}

const SambaTextReading::Section* SambaTextReading::find(QStringView name) const
{
    const QString key = stores::sectionSambaFinds(name, m_byMergedName);
    const auto at = m_index.constFind(key);
    return at == m_index.cend() ? nullptr : &m_sections[std::size_t(*at)];
}

bool SambaTextReading::globalReadFirst() const
{
    for (std::size_t i = 1; i < m_sections.size(); ++i) {
        if (m_sections[i].firstRead < m_globalSettings)
            return false;
    }
    return true;
}

std::optional<TextSetting> SambaTextReading::value(const Section& section, const QString& identity) const
{
    if (const auto own = section.settings.constFind(identity); own != section.settings.cend())
        return *own;
    if (&section == &global())
        return std::nullopt;
    const auto defaults = m_shareDefaults.constFind(identity);
    if (defaults == m_shareDefaults.cend())
        return std::nullopt;
    for (auto it = defaults->rbegin(); it != defaults->rend(); ++it) {
        if (it->first < section.firstRead)
            return it->second;
    }
    return std::nullopt;
}

SambaTextReading::Section& SambaTextReading::open(QStringView header)
{
    endSection();
    const QString key = stores::sectionName(header);
    QString found = m_index.contains(key) || !m_distinct.contains(key) ? stores::sectionSambaFinds(key, m_byMergedName)
                                                                       : QString();
    if (found.isEmpty()) {
        found = key;
        m_byMergedName.insert(stores::mergedName(key), key);
        m_index.insert(key, qsizetype(m_sections.size()));
        m_sections.push_back({key, {}, {}, m_globalSettings});
    }
    m_current = m_index.value(found);
    return m_sections[std::size_t(m_current)];
}

void SambaTextReading::set(Section& section, const QString& written, QStringView value)
{
    // Samba ignores a parameter it does not know, and a global one in a share's section.
    const bool inGlobal = &section == &m_sections.front();
    const auto spelling = m_names.spellings.constFind(written);
    const bool known = spelling != m_names.spellings.cend();
    if (!known && !m_names.spellings.isEmpty() && !isParametricOption(written))
        return;
    const bool share = known ? spelling->share : true;
    if (!inGlobal && !share)
        return;
    const QString& identity = known ? spelling->parameter : written;
    // Samba keeps the first blank of each run of blanks in a value.
    QString folded = value.toString();
    for (qsizetype i = 1; i < folded.size(); ++i) {
        if (stores::isSambaBlank(folded[i]) && stores::isSambaBlank(folded[i - 1]))
            folded.remove(i--, 1);
    }
    TextSetting setting {std::move(folded), known && spelling->inverted};
    if (inGlobal && share)
        m_shareDefaults[identity].emplace_back(m_globalSettings++, setting);
    section.forced.remove(identity);
    section.settings.insert(identity, std::move(setting));
}

void SambaTextReading::copy(Section& section, QStringView sourceName)
{
    // Samba copies only a section it has read already, never the section into itself, and only the
    // values the share has not set, but every parametric option, over the share's own.
    const Section* source = find(stores::copiedSection(sourceName, m_byMergedName));
    if (!source || source == &section || source == &global())
        return;
    QSet<QString> parameters(source->settings.keyBegin(), source->settings.keyEnd());
    for (auto it = m_shareDefaults.cbegin(); it != m_shareDefaults.cend(); ++it) {
        if (!it->empty() && it->front().first < source->firstRead)
            parameters.insert(it.key());
    }
    for (const QString& identity : parameters) {
        if (section.settings.contains(identity) && !isParametricOption(identity) && !section.forced.contains(identity))
            continue;
        if (std::optional<TextSetting> copied = value(*source, identity)) {
            section.forced.remove(identity);
            section.settings.insert(identity, std::move(*copied));
        }
    }
}

void SambaTextReading::endSection()
{
    // As Samba checks a share each time its section ends: [printers] is printable and never
    // browseable, and a share whose path it reads as empty is made unavailable unless it is [homes] or
    // an msdfs proxy (implied_unavailability.h). What it forces is no setting of the share's own: a
    // later copy into the share still overwrites it.
    if (m_current == 0)
        return;
    Section& section = m_sections[std::size_t(m_current)];
    const auto force = [&](const QString& identity, const QString& value) {
        section.settings.insert(identity, {value});
        section.forced.insert(identity);
    };
    const auto empty = [&](const QString& identity) {
        const std::optional<TextSetting> setting = this->value(section, identity);
        return !setting || setting->value.isEmpty();
    };
    if (stores::isPrintersName(section.key)) {
        force(QStringLiteral("printable"), QStringLiteral("yes"));
        force(QStringLiteral("browseable"), QStringLiteral("no"));
    }
    if (empty(QStringLiteral("path")) && !stores::isHomesName(section.key) && empty(QStringLiteral("msdfsproxy")))
        force(QStringLiteral("available"), QStringLiteral("no"));
}

QString SambaTextReading::read(QStringView text, QString section, int depth)
{
    // A text names few parameters many times: each name as written is made an identity once.
    QHash<QStringView, QString> identities;
    return forEachLineOf(
        text, std::move(section), [&](QString& current, QStringView header) { current = open(header).key; },
        [&](QString& current, QStringView name, QStringView value) {
            Section& into = m_sections[std::size_t(m_current)];
            // Only a name that stands in the text itself is kept as a key: one of lines that "\"
            // joins lives only as long as this call.
            const bool inText = name.data() >= text.data() && name.data() + name.size() <= text.data() + text.size();
            auto known = identities.find(name);
            if (known == identities.end())
                known = inText ? identities.insert(name, parameterIdentity(name)) : identities.end();
            const QString identity = known != identities.end() ? *known : parameterIdentity(name);
            if (identity == kInclude) {
                // Only a plain file: a FIFO or a device may never end.
                const QString path = includedPath(value, m_variables);
                if (!m_follow || depth >= kIncludeDepthLimit || !QFileInfo(path).isFile())
                    return;
                QFile file(path);
                if (file.open(QIODevice::ReadOnly))
                    current = read(platform::text::fromBytes(file.readAll()), current, depth + 1);
            } else if (identity == kCopy && &into != &m_sections.front()) {
                copy(into, value);
            } else {
                set(into, identity, value);
            }
        });
}

} // namespace sambaconfig

namespace sambaconfig {

namespace {

// A yes/no value in one of its plain spellings: 1 or 0; -1 for any other spelling, which
// sambaValueForm reads.
int plainBoolean(QStringView value)
{
    for (const QStringView word : {u"yes", u"true", u"on", u"1"}) {
        if (value.compare(word, Qt::CaseInsensitive) == 0)
            return 1;
    }
    for (const QStringView word : {u"no", u"false", u"off", u"0"}) {
        if (value.compare(word, Qt::CaseInsensitive) == 0)
            return 0;
    }
    return -1;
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

QString settingForm(const ParameterNames& names, const QString& identity, const std::optional<TextSetting>& setting,
                    const DefaultValues* defaults)
{
    if (!setting) {
        if (names.machineDefaults.contains(identity))
            return QStringLiteral("\x01machine default");
        const auto value = defaults ? defaults->constFind(identity) : DefaultValues::const_iterator();
        if (!defaults || value == defaults->cend())
            return QStringLiteral("\x01unset");
        return settingForm(names, identity, TextSetting {*value}, nullptr);
    }
    QString form = sambaValueForm(names.descriptors.value(identity), setting->value);
    if (setting->inverted && (form == u"1" || form == u"0"))
        form = form == u"1" ? QStringLiteral("0") : QStringLiteral("1");
    return form;
}

bool settingsReadAlike(const ParameterNames& names, const QString& identity, const std::optional<TextSetting>& a,
                       const std::optional<TextSetting>& b, const DefaultValues* defaults)
{
    if (a == b)
        return true;
    // Most values compared differ in spelling alone ("yes" and "Yes"): those are told without making
    // their forms.
    if (a && b) {
        switch (names.kinds.value(identity, ParameterNames::Kind::Text)) {
        case ParameterNames::Kind::Text:
            return a->value == b->value;
        case ParameterNames::Kind::Boolean:
            if (const int x = plainBoolean(a->value), y = plainBoolean(b->value); x >= 0 && y >= 0)
                return (x != int(a->inverted)) == (y != int(b->inverted));
            break;
        case ParameterNames::Kind::Parsed:
            break;
        }
    }
    return settingForm(names, identity, a, defaults) == settingForm(names, identity, b, defaults);
}

} // namespace sambaconfig
