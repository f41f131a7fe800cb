#include "sambaconfig/include_lines.h"

#include "sambaconfig/implied_unavailability.h"
#include "stores/copied_sections.h"
#include "stores/section_key.h"

#include <QList>
#include <QMap>
#include <QSet>

#include <vector>

namespace sambaconfig {

namespace {

const QString kGlobal = QStringLiteral("GLOBAL");
const QString kInclude = QStringLiteral("include");

// A section name as the INI model holds it (stores/section_key.h).
QString sectionKey(QStringView name)
{
    return stores::sectionName(name);
}

// One line of an INI text as Samba reads it.
struct Line {
    enum Kind { Other, Header, Parameter } kind = Other;
    QStringView name;  // the section name as written (Samba keeps its blanks), or the parameter name, trimmed
    QStringView value; // a parameter's value, trimmed
};

QStringView trimmed(QStringView text)
{
    return stores::trimmedSambaBlanks(text);
}

Line lineOf(QStringView raw)
{
    const QStringView line = trimmed(raw);
    Line result;
    if (line.isEmpty() || line.front() == u'#' || line.front() == u';')
        return result;
    if (line.front() == u'[') {
        const qsizetype close = line.indexOf(u']');
        if (close > 0) {
            result.kind = Line::Header;
            result.name = line.mid(1, close - 1);
        }
        return result;
    }
    const qsizetype equals = line.indexOf(u'=');
    if (equals > 0) {
        result.kind = Line::Parameter;
        result.name = trimmed(line.left(equals));
        result.value = trimmed(line.mid(equals + 1));
    }
    return result;
}

// The text's lines, without their line ends ("\n" or "\r\n"). A carriage return alone ends no line
// for Samba: what follows it belongs to the same line.
QList<QStringView> linesOf(QStringView text)
{
    QList<QStringView> lines;
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != u'\n')
            ++end;
        const qsizetype length = end > start && text[end - 1] == u'\r' ? end - start - 1 : end - start;
        lines.append(text.mid(start, length));
        start = end + 1;
    }
    return lines;
}

bool isInclude(QStringView name)
{
    return parameterIdentity(name) == kInclude;
}

} // namespace

QString parameterIdentity(QStringView name)
{
    QString identity;
    identity.reserve(name.size());
    for (const QChar c : name) {
        if (c == stores::kSlashInParameter)
            identity += u'/';
        else if (!stores::isSambaBlank(c))
            identity += c.unicode() < 128 ? c.toLower() : c; // Samba folds ASCII letters alone
    }
    return identity;
}

bool mentionsParameter(QByteArrayView text, QStringView identity)
{
    // Samba compares parameter names without their blanks: "in clude" is an include too.
    const qsizetype length = identity.size();
    if (length == 0)
        return false;
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c | 0x20) : c; };
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (lower(text[at]) != identity[0])
            continue;
        qsizetype i = 1;
        for (qsizetype next = at + 1; i < length && next < text.size(); ++next) {
            if (stores::isSambaBlank(QChar::fromLatin1(text[next])))
                continue;
            if (lower(text[next]) != identity[i])
                break;
            ++i;
        }
        if (i == length)
            return true;
    }
    return false;
}

bool mentionsInclude(QByteArrayView text)
{
    return mentionsParameter(text, kInclude);
}

// Calls visit for each line of the text as Samba reads it: the physical lines [first, last] that "\\"
// joins into one (a comment is never joined), and that line read.
template <typename Visit>
void forEachLogicalLine(const QList<QStringView>& lines, Visit visit)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const qsizetype first = i;
        // Samba reads the blanks that begin a joined line as a single blank.
        QString joined;
        QStringView raw = lines[i];
        bool joining = false;
        const bool comment = trimmed(raw).startsWith(u'#') || trimmed(raw).startsWith(u';');
        while (!comment && trimmed(raw).endsWith(u'\\') && i + 1 < lines.size()) {
            const QStringView kept = joining ? trimmed(raw) : raw;
            joined += kept.left(kept.lastIndexOf(u'\\'));
            raw = lines[++i];
            if (!raw.isEmpty() && stores::isSambaBlank(raw.front()))
                joined += u' ';
            joining = true;
        }
        if (joining) {
            joined += trimmed(raw);
            raw = joined;
        }
        visit(first, i, lineOf(raw));
    }
}

QString forEachLineOf(QStringView text, QString section, const HeaderVisit& header, const ParameterVisit& visit)
{
    forEachLogicalLine(linesOf(text), [&](qsizetype, qsizetype, const Line& line) {
        if (line.kind == Line::Header)
            header(section, line.name);
        else if (line.kind == Line::Parameter)
            visit(section, line.name, line.value);
    });
    return section;
}

PrintedSections::PrintedSections(const platform::Dictionary& printed)
{
    QStringView previous;
    for (const platform::Dictionary::Entry& entry : printed.entries()) {
        // The keys of a section follow one another.
        if (const QStringView section = stores::sectionOfKey(entry.key); section != previous) {
            previous = section;
            const QString name = sectionKey(section);
            const QString merged = stores::mergedName(name);
            if (!m_byMergedName.contains(merged, name))
                m_byMergedName.insert(merged, name);
        }
    }
}

QString PrintedSections::sectionOf(QStringView header) const
{
    const QString found = stores::sectionSambaFinds(header, m_byMergedName);
    return found.isEmpty() ? sectionKey(header) : found;
}

OwnConfiguration ownConfigurationOf(QStringView configText, const QHash<QString, QString>& synonyms,
                                    const PrintedSections& printed)
{
    OwnConfiguration own;
    own.sections = printed;
    QString section = kGlobal;
    QHash<QString, QHash<QString, int>> placeOf; // every section's parameters, by the include lines before them
    forEachLogicalLine(linesOf(configText), [&](qsizetype, qsizetype, const Line& line) {
        if (line.kind == Line::Header) {
            section = printed.sectionOf(line.name);
            own.parameters[section];
        } else if (line.kind == Line::Parameter) {
            const QString written = parameterIdentity(line.name);
            const QString identity = synonyms.value(written, written);
            own.parameters[section].insert(identity);
            if (identity == kInclude)
                own.includes[section].values.append(line.value.toString());
            else
                placeOf[section].insert(identity, int(own.includes.value(section).values.size()));
        }
    });
    // Only the sections with include lines need their parameters' places.
    for (auto it = own.includes.begin(); it != own.includes.end(); ++it)
        it->placeOf = placeOf.value(it.key());
    return own;
}

QString withoutIncludeLines(QStringView configText)
{
    const QList<QStringView> lines = linesOf(configText);
    QString kept;
    kept.reserve(configText.size());
    QMultiHash<QString, QString> read; // the sections read so far, by stores::mergedName
    forEachLogicalLine(lines, [&](qsizetype first, qsizetype last, const Line& line) {
        if (line.kind == Line::Header && sectionKey(line.name) != kGlobal)
            read.insert(stores::mergedName(line.name), sectionKey(line.name));
        // A copy of a section that only an included file defines: Samba would refuse the text.
        if (line.kind == Line::Parameter
            && (isInclude(line.name)
                || (stores::isCopyParameter(line.name) && stores::copiedSection(line.value, read).isEmpty())))
            return;
        for (qsizetype i = first; i <= last; ++i) {
            kept += lines[i];
            kept += u'\n';
        }
    });
    return kept;
}

IncludeLines includeLinesOf(QStringView configText)
{
    return ownConfigurationOf(configText).includes;
}

ShownIncludes includeEntriesOf(const platform::Dictionary& model)
{
    ShownIncludes shown;
    QStringView previous;
    QString section;
    for (const platform::Dictionary::Entry& entry : model.entries()) {
        const qsizetype slash = stores::sectionEnd(entry.key);
        if (slash < 0)
            continue;
        // The keys of a section follow one another: its name is made once.
        const QStringView sectionPart = QStringView(entry.key).left(slash);
        if (section.isNull() || sectionPart != previous) {
            previous = sectionPart;
            section = sectionKey(sectionPart);
            shown.sectionsSaved.insert(section);
        }
        // The model's parameter names are trimmed and lower-cased as catalogue names are.
        if (trimmed(QStringView(entry.key).mid(slash + 1)).compare(kInclude, Qt::CaseInsensitive) == 0) {
            shown.bySection.insert(section, entry.value.toString());
            shown.keys.append(entry.key);
        }
    }
    return shown;
}

IncludeLines includeLinesToSave(const IncludeLines& own, const ShownIncludes& shownIncludes,
                                const platform::Dictionary* loadedEffective)
{
    const QHash<QString, QString>& shown = shownIncludes.bySection;
    const QSet<QString>& saved = shownIncludes.sectionsSaved;

    const auto loadedValue = [&](const QString& section) {
        return loadedEffective ? loadedEffective->text(section + u'/' + kInclude) : QString();
    };

    IncludeLines toSave;
    for (auto it = own.cbegin(); it != own.cend(); ++it) {
        if (!saved.contains(it.key()))
            continue;
        SectionIncludes kept = *it;
        const QString loaded = loadedValue(it.key());
        const QString current = shown.value(it.key());
        if (current != loaded && !(current.isEmpty() && loaded.isEmpty())) {
            if (current.isEmpty())
                kept.values.removeLast();
            else
                kept.values.last() = current;
        }
        if (!kept.values.isEmpty() || !kept.placeOf.isEmpty())
            toSave.insert(it.key(), kept);
    }
    for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
        // An include smb.conf's own text does not hold comes from an included file, which still brings
        // it, unless it was typed in the window: then it is the section's last line.
        if (own.contains(it.key()) || it.value() == loadedValue(it.key()))
            continue;
        // A share saved under a new name: the section no longer saved whose last include testparm
        // echoed the same way brings its lines as written, in their places (testparm's echo has
        // Samba's variables replaced).
        bool renamed = false;
        for (auto from = own.cbegin(); from != own.cend() && !renamed; ++from) {
            if (!saved.contains(from.key()) && !it.value().isEmpty() && loadedValue(from.key()) == it.value()) {
                toSave.insert(it.key(), *from);
                renamed = true;
            }
        }
        if (renamed)
            continue;
        SectionIncludes added;
        added.values.append(it.value());
        toSave.insert(it.key(), added);
    }
    return toSave;
}

QString withValuesKept(QStringView normalForm, const platform::Dictionary& values)
{
    // What the normal form holds, by section: where each parameter's line stands, where the section ends.
    struct Section {
        QHash<QString, std::pair<qsizetype, qsizetype>> lines; // identity -> the line's offset and length
        qsizetype end = -1; // the offset after its last parameter line; -1 while the normal form holds none
    };
    // Only the sections that receive a value are looked at line by line.
    QHash<QString, Section> sections;
    for (const platform::Dictionary::Entry& entry : values.entries()) {
        if (const qsizetype slash = stores::sectionEnd(entry.key); slash >= 0)
            sections.insert(sectionKey(QStringView(entry.key).left(slash)), {});
    }
    Section* current = nullptr;
    for (const QStringView raw : linesOf(normalForm)) {
        if (!current && !trimmed(raw).startsWith(u'['))
            continue;
        const Line line = lineOf(raw);
        if (line.kind == Line::Other || (line.kind == Line::Parameter && !current))
            continue;
        const qsizetype start = raw.data() - normalForm.data();
        if (line.kind == Line::Header) {
            const auto found = sections.find(sectionKey(line.name));
            current = found == sections.end() ? nullptr : &*found;
            if (!current)
                continue;
        } else {
            current->lines.insert(parameterIdentity(line.name), {start, raw.size()});
        }
        const qsizetype lineEnd = normalForm.indexOf(u'\n', start + raw.size());
        current->end = lineEnd < 0 ? normalForm.size() : lineEnd + 1;
    }

    // The lines put in, by where they go, and the lines they replace.
    QMap<qsizetype, QString> added;
    QMap<qsizetype, std::pair<qsizetype, QString>> replaced; // offset -> the length replaced, the line
    for (const platform::Dictionary::Entry& entry : values.entries()) {
        const qsizetype slash = stores::sectionEnd(entry.key);
        if (slash < 0)
            continue;
        const QStringView parameter = QStringView(entry.key).mid(slash + 1);
        const auto section = sections.constFind(sectionKey(QStringView(entry.key).left(slash)));
        if (section == sections.cend() || section->end < 0 || isInclude(parameter))
            continue;
        const QString line = u'\t' + stores::parameterName(trimmed(parameter)) + QStringLiteral(" = ") + entry.value.toString();
        if (const auto held = section->lines.constFind(parameterIdentity(parameter)); held != section->lines.cend()) {
            replaced.insert(held->first, {held->second, line});
            continue;
        }
        QString& lines = added[section->end];
        if (section->end == normalForm.size() && !normalForm.endsWith(u'\n') && lines.isEmpty())
            lines += u'\n';
        lines += line + u'\n';
    }
    for (auto it = replaced.cbegin(); it != replaced.cend(); ++it)
        added[it.key()].prepend(it->second);
    QString kept;
    kept.reserve(normalForm.size() + 64 * added.size());
    qsizetype from = 0;
    for (auto it = added.cbegin(); it != added.cend(); ++it) {
        kept += normalForm.mid(from, it.key() - from);
        kept += it.value();
        from = it.key();
        if (const auto line = replaced.constFind(it.key()); line != replaced.cend())
            from += line->first;
    }
    kept += normalForm.mid(from);
    return kept;
}

QString withoutImpliedUnavailability(QStringView normalForm, const platform::Dictionary& reading,
                                     const platform::Dictionary& values)
{
    static const QString kAvailable = QStringLiteral("available");
    QSet<QString> setAvailable; // section keys
    for (const platform::Dictionary::Entry& entry : values.entries()) {
        const qsizetype slash = stores::sectionEnd(entry.key);
        if (slash >= 0 && parameterIdentity(QStringView(entry.key).mid(slash + 1)) == kAvailable)
            setAvailable.insert(sectionKey(QStringView(entry.key).left(slash)));
    }
    QString kept;
    kept.reserve(normalForm.size());
    QString current;
    for (const QStringView raw : linesOf(normalForm)) {
        const Line line = lineOf(raw);
        if (line.kind == Line::Header)
            current = sectionKey(line.name);
        const bool implied = line.kind == Line::Parameter && !current.isEmpty()
            && parameterIdentity(line.name) == kAvailable && line.value.compare(u"No", Qt::CaseInsensitive) == 0
            && !setAvailable.contains(current) && sambaMakesUnavailable(current, reading);
        if (implied)
            continue;
        kept += raw;
        kept += u'\n';
    }
    kept.chop(1); // linesOf gives one line more than the text has line ends
    return kept;
}

QString withCopyLinesFirst(QStringView normalForm, const QList<platform::Dictionary::Entry>& copies)
{
    if (copies.isEmpty())
        return normalForm.toString();
    QHash<QString, QString> sourceOf; // section key -> the copy's value
    QList<QString> missing;           // the copying sections the normal form does not hold, in order
    for (const platform::Dictionary::Entry& copy : copies) {
        const QString section = sectionKey(stores::sectionOfKey(copy.key));
        sourceOf.insert(section, copy.value.toString());
        missing.append(section);
    }
    const auto copyLine = [](const QString& source) { return QStringLiteral("\tcopy = ") + source + u'\n'; };
    QString out;
    out.reserve(normalForm.size() + 32 * copies.size());
    for (const QStringView raw : linesOf(normalForm)) {
        out += raw;
        out += u'\n';
        const Line line = lineOf(raw);
        if (line.kind == Line::Header) {
            if (const auto source = sourceOf.constFind(sectionKey(line.name)); source != sourceOf.cend()) {
                out += copyLine(*source);
                missing.removeAll(source.key());
            }
        }
    }
    out.chop(1); // linesOf gives one line more than the text has line ends
    // A section whose copy line was all it set: it comes last, after every include line that may
    // define its source.
    for (const QString& section : missing) {
        if (!out.endsWith(u'\n'))
            out += u'\n';
        out += u'[' + section + QStringLiteral("]\n") + copyLine(sourceOf.value(section));
    }
    return out;
}

QString inCopyReadingOrder(QStringView normalForm)
{
    // A section is its header line and the lines up to the next header.
    struct Section {
        qsizetype header;
        qsizetype end;
        QList<qsizetype> copyLines;
    };
    QList<QStringView> lines = linesOf(normalForm);
    const bool endsWithLineEnd = normalForm.endsWith(u'\n');
    if (endsWithLineEnd)
        lines.removeLast(); // the empty text after the last line end
    std::vector<Section> sections;
    QList<QString> names;
    QList<QString> copyValues;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Line line = lineOf(lines[i]);
        if (line.kind == Line::Header) {
            if (!sections.empty())
                sections.back().end = i;
            sections.push_back({i, lines.size(), {}});
            names.append(line.name.toString());
            copyValues.append(QString());
        } else if (line.kind == Line::Parameter && !sections.empty() && stores::isCopyParameter(line.name)) {
            sections.back().copyLines.append(i);
            copyValues.last() = line.value.toString();
        }
    }
    const std::vector<stores::SectionPart> order = stores::copyReadingOrder(names, copyValues);
    bool asItStands = true;
    for (std::size_t i = 0; i < order.size() && asItStands; ++i)
        asItStands = order[i].section == qsizetype(i) && order[i].part == stores::CopyPart::Whole;
    if (asItStands)
        return normalForm.toString();

    QString out;
    out.reserve(normalForm.size() + 256);
    const auto append = [&](qsizetype i) {
        out += lines[i];
        out += u'\n';
    };
    for (qsizetype i = 0; i < (sections.empty() ? lines.size() : sections.front().header); ++i)
        append(i);
    for (const stores::SectionPart& part : order) {
        const Section& s = sections[std::size_t(part.section)];
        append(s.header);
        if (part.part == stores::CopyPart::CopyAgain) {
            for (const qsizetype copy : s.copyLines)
                append(copy);
        }
        for (qsizetype i = s.header + 1; i < s.end; ++i) {
            if (part.part == stores::CopyPart::Whole || !s.copyLines.contains(i))
                append(i);
        }
    }
    if (!endsWithLineEnd)
        out.chop(1);
    return out;
}

QString withIncludesPlaced(QStringView text, const IncludeLines& includes)
{
    QString out;
    out.reserve(text.size() + 256);
    const QList<QStringView> lines = linesOf(text);

    // The body of the section being rewritten: its lines by how many include lines precede them.
    const SectionIncludes* current = nullptr;
    QList<QList<QStringView>> places;
    QList<QStringView> trailing; // blank and comment lines after the section's last parameter
    const auto flush = [&] {
        if (!current)
            return;
        for (qsizetype place = 0; place < places.size(); ++place) {
            for (const QStringView line : places[place]) {
                out += line;
                out += u'\n';
            }
            if (place < current->values.size())
                out += QStringLiteral("\tinclude = ") + current->values[place] + u'\n';
        }
        for (const QStringView line : trailing) {
            out += line;
            out += u'\n';
        }
        current = nullptr;
    };

    for (qsizetype i = 0; i < lines.size(); ++i) {
        const bool last = i + 1 == lines.size();
        const Line line = lineOf(lines[i]);
        if (line.kind == Line::Header) {
            flush();
            out += lines[i];
            out += u'\n';
            const auto found = includes.constFind(sectionKey(line.name));
            if (found != includes.cend()) {
                current = &*found;
                places = QList<QList<QStringView>>(current->values.size() + 1);
                trailing.clear();
            }
            continue;
        }
        if (!current) {
            out += lines[i];
            if (!last)
                out += u'\n';
            continue;
        }
        if (line.kind == Line::Parameter) {
            if (isInclude(line.name))
                continue;
            const int place = qBound(0, current->placeOf.value(parameterIdentity(line.name), 0),
                                     int(current->values.size()));
            // Blank and comment lines stay with the parameter after them.
            places[place] += trailing;
            trailing.clear();
            places[place].append(lines[i]);
        } else if (!(last && lines[i].isEmpty())) {
            trailing.append(lines[i]);
        }
    }
    flush();
    return out;
}

} // namespace sambaconfig
