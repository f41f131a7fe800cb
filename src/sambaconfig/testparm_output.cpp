/*
 * Extracts facts from the text testparm prints and looks up parameter values in it. Free functions
 * pull out single facts, such as the configuration path, the section headers, whether the file
 * loaded and which lines are complaints. SambaReading keeps the whole output instead: its
 * constructor only cuts the text into sections, and a section's lines are parsed when a value is
 * first asked of it. A parameter the section lacks is then taken from the global section. Section
 * bodies and parsed values are views into m_output, so that string must not change while they are
 * in use.
 */
#include "sambaconfig/testparm_output.h"

#include "platform/text.h"
#include "sambaconfig/include_lines.h"
#include "stores/section_key.h"

#include <QStringList>

#include <algorithm>

namespace sambaconfig {

namespace text = platform::text;

namespace {

const QString kGlobalSection = QStringLiteral("GLOBAL");

} // namespace

QString configPathFromOutput(const QString& output)
{
    const int slash = text::find(output, QStringLiteral("/"));
    if (slash == 0)
        return {};
    const QString marker = QStringLiteral("smb.conf");
    const int end = text::find(output, marker, slash);
    if (end == 0)
        return {};
    // Positions from text::find count from 1, 0 meaning not found. In "from /etc/smb.conf" slash
    // is 6 and end is 11, so 11 + 8 - 6 = 13 characters are taken: "/etc/smb.conf".
    const QString path = text::mid(output, slash, end + int(marker.size()) - slash);
    if (path.contains(u'\n') || path.contains(u'\r'))
        return {}; // the "/" and the "smb.conf" found belong to different lines: no path
    QString single = path;
    // One pass turns "///" only into "//", so the replacement repeats until no double slash is
    // left.
    while (single.contains(QStringLiteral("//")))
        single.replace(QStringLiteral("//"), QStringLiteral("/"));
    return single;
}

QString fromFirstGlobal(const QString& output)
{
    const int at = text::find(output, QStringLiteral("[global]"));
    return at == 0 ? output : text::mid(output, at);
}

// The result points into output, which must outlive it; without "[global]" it covers the whole
// text.
QStringView fromFirstGlobalView(const QString& output)
{
    const qsizetype at = output.indexOf(QLatin1String("[global]"), 0, Qt::CaseInsensitive);
    return at < 0 ? QStringView(output) : QStringView(output).mid(at);
}

bool hasGlobalSection(const QString& output)
{
    return text::contains(output, QStringLiteral("[global]"));
}

QList<QStringView> sectionHeadersOf(QStringView configurationText)
{
    QList<QStringView> headers;
    for (qsizetype start = 0; start < configurationText.size();) {
        qsizetype end = configurationText.indexOf(u'\n', start);
        if (end < 0)
            end = configurationText.size();
        const QStringView line = configurationText.mid(start, end - start);
        // The size test keeps front() and back() off an empty line. An indented header, or one
        // with text after its "]", is not listed.
        if (line.size() >= 2 && line.front() == u'[' && line.back() == u']')
            headers.append(line.mid(1, line.size() - 2));
        start = end + 1;
    }
    return headers;
}

QString withPlaceholders(const QString& fullText)
{
    // Replaced as whole " = \n" units so a " = " inside a value stays as it is.
    QString result = fullText;
    result.replace(QStringLiteral(" = \n"), QStringLiteral(" = ***PLACEHOLDER***\n"));
    return result;
}

ConfigFileState judgeConfigFile(const QString& output, int exitStatus, bool fileExists)
{
    // Tested first, so this message decides even when the exit status is 0 or the file exists.
    if (text::contains(output, QStringLiteral("Unable to open configuration file")))
        return ConfigFileState::Unreadable;
    if (exitStatus == 0 && hasGlobalSection(output))
        return ConfigFileState::Loaded;
    // Reached on a non-zero exit status or when no "[global]" was printed; only the file's
    // existence then tells the two states apart.
    return fileExists ? ConfigFileState::Invalid : ConfigFileState::Unreadable;
}

QString complaintLines(const QString& output)
{
    static const char* const progress[] = {"Load smb config files from", "Loaded services file OK",
                                           "Weak crypto is allowed", "Server role:", "Processing section"};
    QStringList kept;
    for (const QString& raw : text::split(text::normalizeLineBreaks(output), QStringLiteral("\n"))) {
        const QString line = text::trim(raw);
        if (line.isEmpty())
            continue;
        if (line.startsWith(u'[') || line.startsWith(u'#'))
            break; // the configuration itself follows
        bool isProgress = false;
        for (const char* p : progress)
            isProgress = isProgress || text::startsWith(line, QString::fromLatin1(p));
        if (!isProgress)
            kept.append(line);
    }
    return kept.join(u'\n');
}

QString shortHostName(const QString& hostnameOutput)
{
    // "studio.local" gives "studio". Without a dot the first field is the whole output, so
    // trimming removes its line break.
    const QString name = text::trim(text::nthField(hostnameOutput, QStringLiteral("."), 1));
    return name.isEmpty() ? QStringLiteral("MYMAC") : name;
}

SambaReading::SambaReading(QString output) : m_output(std::move(output))
{
    const QStringView text = fromFirstGlobalView(m_output);
    // The global section is made before any header is read and stays at index 0, where value()
    // expects it. Lines ahead of the first header also land in it.
    m_sections.push_back({kGlobalSection, {}, {}});
    m_index.insert(kGlobalSection, 0);
    m_byMergedName.insert(stores::mergedName(kGlobalSection), kGlobalSection);
    qsizetype current = 0;
    qsizetype bodyStart = 0;
    // The bound includes text.size(): when the text ends in a line break, one more round with an
    // empty line stores the last section's body.
    for (qsizetype from = 0; from <= text.size();) {
        qsizetype end = text.indexOf(u'\n', from);
        if (end < 0)
            end = text.size();
        const QStringView line = text.mid(from, end - from);
        // testparm prints "[name]" at the start of a line.
        const bool header = line.startsWith(u'[');
        if (header || end == text.size()) {
            const qsizetype bodyEnd = header ? from : end;
            if (bodyEnd > bodyStart)
                m_sections[std::size_t(current)].body.append(text.mid(bodyStart, bodyEnd - bodyStart));
        }
        if (header) {
            const QString key = stores::sectionName(line.mid(1, line.lastIndexOf(u']') - 1));
            auto at = m_index.constFind(key);
            // A section printed again, or "[global]" itself, finds its existing entry, and its
            // next lines are added as a further piece of that body.
            if (at == m_index.cend()) {
                at = m_index.insert(key, qsizetype(m_sections.size()));
                m_byMergedName.insert(stores::mergedName(key), key);
                m_sections.push_back({key, {}, {}});
            }
            current = *at;
            bodyStart = std::min(end + 1, text.size());
        }
        from = end + 1;
    }
}

// Parses a section once and keeps the result in section.values, an empty one included. Though
// const, it also fills m_identities, which spares working out the identity of a spelling already
// met in another section.
const QHash<QString, SambaReading::Printed>& SambaReading::valuesOf(const Section& section) const
{
    if (section.values)
        return *section.values;
    QHash<QString, Printed>& values = section.values.emplace();
    for (const QStringView body : section.body) {
        for (qsizetype from = 0; from < body.size();) {
            qsizetype end = body.indexOf(u'\n', from);
            if (end < 0)
                end = body.size();
            const QStringView line = body.mid(from, end - from);
            from = end + 1;
            // "\tname = value"; a value may be empty.
            const qsizetype equals = line.indexOf(u'=');
            if (equals < 0)
                continue;
            const QStringView name = line.left(equals).trimmed();
            QStringView value = line.mid(equals + 1);
            // Only the one space testparm puts after "=" is dropped; further blanks belong to the
            // value. The split is at the first "=", so "a = b=c" gives "b=c".
            if (value.startsWith(u' '))
                value = value.mid(1);
            auto identity = m_identities.find(name);
            if (identity == m_identities.end())
                identity = m_identities.insert(name, parameterIdentity(name));
            // A later line with the same identity replaces the earlier one, also across repeated
            // sections.
            values.insert(*identity, {name, value});
        }
    }
    return values;
}

const SambaReading::Section* SambaReading::find(QStringView name) const
{
    // Most names asked are a printed section's own.
    if (const auto exact = m_index.constFind(name.toString()); exact != m_index.cend())
        return &m_sections[std::size_t(*exact)];
    // Otherwise the name goes through the merged names, and nullptr means that no printed section
    // matches.
    const auto at = m_index.constFind(stores::sectionSambaFinds(name, m_byMergedName));
    return at == m_index.cend() ? nullptr : &m_sections[std::size_t(*at)];
}

// The identity must be in the form parameterIdentity gives. A value printed empty in the section
// still counts as found and hides the global one.
std::optional<SambaReading::Printed> SambaReading::value(const Section& section, const QString& identity) const
{
    const auto& own = valuesOf(section);
    if (const auto it = own.constFind(identity); it != own.cend())
        return *it;
    const auto& global = valuesOf(m_sections.front());
    if (const auto it = global.constFind(identity); it != global.cend())
        return *it;
    return std::nullopt;
}

} // namespace sambaconfig
