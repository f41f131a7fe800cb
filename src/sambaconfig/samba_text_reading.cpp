/*
 * Turns smb.conf text into sections whose settings are keyed by parameter identity. A caller first
 * builds the parameter names from a catalogue and the include variables from a full reading; a
 * constructor then opens [global] and runs read over the text. read passes headers to open,
 * ordinary lines to set, and the contents of included files back to itself one level deeper. These
 * levels share m_sections and m_current, so the section an included file ends in stays current
 * after its include line.
 */
#include "sambaconfig/samba_text_reading.h"

#include "platform/text.h"
#include "sambaconfig/include_lines.h"
#include "sambaconfig/parameter_catalogue.h"
#include "sambaconfig/parameter_rows.h"
#include "stores/section_key.h"

#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

namespace sambaconfig {

namespace {

const QString kGlobal = QStringLiteral("GLOBAL");
const QString kInclude = QStringLiteral("include");
// Samba stops reading includes this deep (an included file that includes itself).
constexpr int kIncludeDepthLimit = 100;

// An include line's path with Samba's variables put in as testparm puts them; other variables
// stay as written, as testparm leaves them.
QString includedPath(QStringView value, const IncludeVariables& variables)
{
    // With hostName "box", "/etc/%h-%m.conf" becomes "/etc/box-.conf". A "%" that ends the value
    // has no variable after it and is copied as it stands.
    QString path;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != u'%' || i + 1 == value.size()) {
            path += value[i];
            continue;
        }
        const QChar variable = value[i + 1];
        if (variable == u'$' && i + 2 < value.size() && value[i + 2] == u'(') {
            // "%$(NAME)" takes NAME from the environment, and an unset one adds nothing. Without a
            // closing parenthesis the text falls through to the switch, which copies "%$"
            // unchanged.
            if (const qsizetype close = value.indexOf(u')', i + 3); close > 0) {
                path += qEnvironmentVariable(value.mid(i + 3, close - i - 3).toString().toLocal8Bit().constData());
                // The loop's own increment then steps past the parenthesis.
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
        // Both characters are copied and both are skipped, so "%%h" stays "%%h" and its "h" is not
        // read as a variable.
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
    // Without a dot indexOf gives -1, for which left returns the whole name.
    variables.hostName = host.left(host.indexOf(u'.'));
    if (fullReading)
        variables.netbiosName = fullReading->text(kGlobal + QStringLiteral("/netbios name"));
    return variables;
}

// Sorts the catalogue's entries into synonyms and parameters, then builds the spellings from both.
// A null catalogue gives empty tables, and with no spellings set drops no name as unknown.
ParameterNames ParameterNames::of(const platform::Dictionary* catalogue)
{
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
            // The opening parenthesis is part of both marks, so "(inverse synonym of " is not also
            // found as a plain synonym.
            const qsizetype at = descriptor.indexOf(mark);
            if (at < 0)
                continue;
            const qsizetype end = descriptor.indexOf(u')', at);
            // A descriptor without the closing parenthesis gives its whole rest as the parameter's
            // name, since mid takes -1 as "to the end".
            const QStringView of = QStringView(descriptor).mid(at + mark.size(), end < 0 ? -1 : end - at - mark.size());
            names.synonymOf.insert(identity, parameterIdentity(of));
            if (inverse)
                names.inverted.insert(identity);
        }
        // A synonym stays out of the sets below; they hold parameters' own identities, so a name
        // has to go through parameterOf before it is looked up in them.
        if (names.synonymOf.contains(identity))
            continue;
        names.names.insert(identity, name.toString());
        const QString type = typeWord(descriptor).toUpper();
        if (type == u"P_BOOL" || type == u"P_BOOLREV")
            names.booleans.insert(identity);
        else if (type == u"P_STRING")
            names.strings.insert(identity);
        else if (type == u"P_LIST" || type == u"P_CMDLIST")
            names.lists.insert(identity);
        if (hasMachineDefault(name))
            names.machineDefaults.insert(identity);
        // An empty share list counts as no knowledge: every parameter is then allowed in a share,
        // instead of none.
        if (share.isEmpty() || share.contains(name.toString().toCaseFolded()))
            names.shareParameters.insert(identity);
    }
    for (auto it = names.names.cbegin(); it != names.names.cend(); ++it)
        names.spellings.insert(it.key(), {it.key(), false, names.shareParameters.contains(it.key())});
    // This waits until the entries are all read, because a synonym takes its share flag from its
    // parameter, which may come later in the catalogue.
    for (auto it = names.synonymOf.cbegin(); it != names.synonymOf.cend(); ++it)
        names.spellings.insert(it.key(), {*it, names.inverted.contains(it.key()), names.shareParameters.contains(*it)});
    return names;
}

QString ParameterNames::parameterOf(QStringView name) const
{
    const QString identity = parameterIdentity(name);
    // One step only: the result is not itself looked up as a synonym. A name that is no synonym,
    // known or not, gives its own identity.
    return synonymOf.value(identity, identity);
}

bool hasMachineDefault(QStringView parameterName)
{
    const QString identity = parameterIdentity(parameterName);
    return identity == u"netbiosname" || identity == u"maxopenfiles";
}

bool sambaTakesAlike(QStringView a, QStringView b)
{
    // Samba's own case table maps fewer letters than Unicode's folding ("ſ" and "s" stay two):
    // taking more pairs alike than Samba does only puts back a value testparm would have printed.
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QSet<QString> sectionNamesOf(const platform::Dictionary& model)
{
    QSet<QString> sections;
    QStringView previous;
    // The test for an empty set lets a first section with an empty name in, which would otherwise
    // equal the initial previous.
    for (const platform::Dictionary::Entry& entry : model.entries()) {
        // The keys of a section follow one another.
        if (const QStringView section = stores::sectionOfKey(entry.key); section != previous || sections.isEmpty()) {
            previous = section;
            sections.insert(section.toString());
        }
    }
    return sections;
}

SambaTextReading::SambaTextReading(QByteArrayView text, const ParameterNames& names, const IncludeVariables& variables,
                                   bool follow, const QSet<QString>& distinct, Keep keptInShares)
    : m_names(names), m_variables(variables), m_follow(follow), m_distinct(distinct),
      m_keptInShares(std::move(keptInShares))
{
    // [global] has to be opened before anything is read: set and global() take the front of
    // m_sections for it. The names are held by reference and must outlive the reading.
    open(kGlobal);
    read(platform::text::fromBytes(text), kGlobal, 0);
}

SambaTextReading::SambaTextReading(QStringView text, const ParameterNames& names, const IncludeVariables& variables,
                                   bool follow, const QSet<QString>& distinct)
    : m_names(names), m_variables(variables), m_follow(follow), m_distinct(distinct)
{
    open(kGlobal);
    read(text, kGlobal, 0);
}

// The pointer leads into m_sections, which grows only while a constructor reads.
const SambaTextReading::Section* SambaTextReading::find(QStringView name) const
{
    // Most names asked are a section's own form.
    if (const auto exact = m_index.constFind(name.toString()); exact != m_index.cend())
        return &m_sections[std::size_t(*exact)];
    const QString key = stores::sectionSambaFinds(name, m_byMergedName);
    const auto at = m_index.constFind(key);
    return at == m_index.cend() ? nullptr : &m_sections[std::size_t(*at)];
}

SambaTextReading::Section& SambaTextReading::open(QStringView header)
{
    const QString key = stores::sectionName(header);
    // A name listed in m_distinct skips the lookup the first time it is opened and so gets its own
    // section, even if another section shares its merged name. Once indexed, it is looked up like
    // the others.
    QString found = m_index.contains(key) || !m_distinct.contains(key) ? stores::sectionSambaFinds(key, m_byMergedName)
                                                                       : QString();
    if (found.isEmpty()) {
        found = key;
        m_byMergedName.insert(stores::mergedName(key), key);
        m_index.insert(key, qsizetype(m_sections.size()));
        // This may move the sections, so a Section reference taken before a call of open must not
        // be used after it.
        m_sections.push_back({key, {}, {}});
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
    // Unknown names are dropped only when there are spellings to judge by; parametric options pass
    // in either case, and in a share's section too.
    if (!known && !m_names.spellings.isEmpty() && !isParametricOption(written))
        return;
    const bool share = known ? spelling->share : true;
    if (!inGlobal && !share)
        return;
    const QString& identity = known ? spelling->parameter : written;
    // The filter sees the value as written, before its blanks are folded.
    if (!inGlobal && m_keptInShares && !m_keptInShares(identity, value))
        return;
    // Samba keeps the first blank of each run of blanks in a value.
    QString folded = value.toString();
    // Stepping i back after a removal tests the same place again, so "a", three blanks and "b" end
    // with one blank. Starting at 1 leaves an empty value alone.
    for (qsizetype i = 1; i < folded.size(); ++i) {
        if (stores::isSambaBlank(folded[i]) && stores::isSambaBlank(folded[i - 1]))
            folded.remove(i--, 1);
    }
    // insert replaces an earlier setting along with its inverted flag: "writeable = yes" and then
    // "read only = no" leave "no", not inverted.
    section.settings.insert(identity, TextSetting {std::move(folded), known && spelling->inverted});
}

// Returns the section in force after the last line, from which the text that included this one
// goes on.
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
            // A name outside the text has its identity worked out anew here and is not remembered.
            const QString identity = known != identities.end() ? *known : parameterIdentity(name);
            if (identity == kInclude) {
                if (depth == 0)
                    into.includes.append(value.toString());
                // Only a plain file: a FIFO or a device may never end.
                const QString path = includedPath(value, m_variables);
                // The given text is depth 0, so files are read down to depth 100, and include
                // lines found there are not followed. Without m_follow the outermost text's
                // include values are still recorded above.
                if (!m_follow || depth >= kIncludeDepthLimit || !QFileInfo(path).isFile())
                    return;
                QFile file(path);
                // The nested read may open sections and move m_sections, so into must not be used
                // after it. A file that cannot be opened is passed over and the section stays as
                // it was.
                if (file.open(QIODevice::ReadOnly))
                    current = read(platform::text::fromBytes(file.readAll()), current, depth + 1);
            } else {
                set(into, identity, value);
            }
        });
}

} // namespace sambaconfig
