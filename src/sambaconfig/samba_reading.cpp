/*
 * Splits testparm's output into sections and answers lookups by section and parameter. The
 * constructor only records where each section's lines lie, as views into m_output, which must
 * therefore stay unchanged. valuesOf parses those lines on first use and keeps the result; value
 * builds on it, trying the section and then the global one.
 */
#include "sambaconfig/samba_reading.h"

#include "sambaconfig/include_lines.h"
#include "sambaconfig/testparm_output.h"
#include "stores/section_key.h"

#include <algorithm>

namespace sambaconfig {

namespace {

const QString kGlobal = QStringLiteral("GLOBAL");

} // namespace

SambaReading::SambaReading(QString output) : m_output(std::move(output))
{
    const QStringView text = fromFirstGlobalView(m_output);
    // The global section is put in first, so index 0 exists even for empty output and takes in
    // lines printed before a header.
    m_sections.push_back({kGlobal, {}, {}});
    m_index.insert(kGlobal, 0);
    m_byMergedName.insert(stores::mergedName(kGlobal), kGlobal);
    qsizetype current = 0;
    qsizetype bodyStart = 0;
    // Running up to and including text.size() gives output that ends in a newline one last empty
    // line, which closes the final body.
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
            // Cutting at the last bracket keeps one inside the name: "[a]b]" gives "a]b".
            const QString key = stores::sectionName(line.mid(1, line.lastIndexOf(u']') - 1));
            auto at = m_index.constFind(key);
            if (at == m_index.cend()) {
                at = m_index.insert(key, qsizetype(m_sections.size()));
                m_byMergedName.insert(stores::mergedName(key), key);
                m_sections.push_back({key, {}, {}});
            }
            // A header met again leads back to its first section, whose body then gains another
            // piece.
            current = *at;
            bodyStart = std::min(end + 1, text.size());
        }
        from = end + 1;
    }
}

const QHash<QString, SambaReading::Printed>& SambaReading::valuesOf(const Section& section) const
{
    if (section.values)
        return *section.values;
    // Stored before parsing, so a section without values is not parsed again either. The caches
    // fill without a lock, though the method is const.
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
            // Only the one space testparm puts after "=" is dropped; further spaces belong to the
            // value.
            if (value.startsWith(u' '))
                value = value.mid(1);
            auto identity = m_identities.find(name);
            if (identity == m_identities.end())
                identity = m_identities.insert(name, parameterIdentity(name));
            // A parameter printed twice in a section keeps its last value.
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
    const auto at = m_index.constFind(stores::sectionSambaFinds(name, m_byMergedName));
    return at == m_index.cend() ? nullptr : &m_sections[std::size_t(*at)];
}

std::optional<SambaReading::Printed> SambaReading::value(const Section& section, const QString& identity) const
{
    const auto& own = valuesOf(section);
    // Presence decides, not content: an empty value of the section's own still hides the global
    // one.
    if (const auto it = own.constFind(identity); it != own.cend())
        return *it;
    const auto& global = valuesOf(m_sections.front());
    if (const auto it = global.constFind(identity); it != global.cend())
        return *it;
    return std::nullopt;
}

} // namespace sambaconfig
