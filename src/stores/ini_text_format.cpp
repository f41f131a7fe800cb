// The text form of the INI model: reading any INI-style text (testparm's outputs, rewritten user
// records) and writing the program's own form of smb.conf.

#include "stores/ini_file.h"

#include "platform/text.h"
#include "platform/cooperative_thread.h"
#include "stores/store_errors.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>

namespace stores {

using namespace platform;

namespace {

const QString kGlobalSection = QStringLiteral("GLOBAL");

bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case u'\n':
    case u'\r':
    case u'\v':
    case u'\f':
    case 0x0085:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

bool holdsLineBreak(const QString& s)
{
    return std::any_of(s.cbegin(), s.cend(), isLineBreak);
}

// One key of the model as Save writes it.
struct WrittenEntry {
    QString key;
    QString header; // the section name, trimmed and upper-cased
    QString name;   // the parameter name, trimmed and lower-cased
};

// Why the entry cannot be written as the one line it stands for, or an empty text when it can.
// Samba reads a header up to its first "]", takes any line that begins with "[" for a header and a
// line that ends in "\" together with the next one, and every line break starts a line of its own;
// a second "/" makes the key ambiguous.
QString unwritableReason(const QString& key, const QString& header, const QString& name, const QString& value)
{
    if (key.indexOf(u'/', key.indexOf(u'/') + 1) >= 0)
        return QStringLiteral("a section or parameter name holds \"/\", so the section cannot be told from the parameter");
    if (holdsLineBreak(header) || holdsLineBreak(name) || holdsLineBreak(value))
        return QStringLiteral("it holds a line break");
    if (header.contains(u']'))
        return QStringLiteral("the section name holds \"]\"");
    if (name.startsWith(u'[') || name.contains(u'='))
        return QStringLiteral("the parameter name would be read as a section header or another parameter");
    if (value.endsWith(u'\\') && value != QLatin1String("\\"))
        return QStringLiteral("the value ends with \"\\\", which would join the next line to it");
    return {};
}

} // namespace

void classINI_FILE::Load()
{
    INI_Data = newDictionary();
    Clear();
    if (m_file.isNull() || !m_file.exists())
        return;
    QFile file(m_file.path());
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("Cannot open the file for reading"), m_file.path());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw FileError(QStringLiteral("Cannot read the file"), m_file.path());
    readText(QString::fromUtf8(bytes));
}

void classINI_FILE::readText(const QString& content)
{
    // The current section as the first part of its keys ("GLOBAL/"); empty while there is none.
    QString sectionPrefix;
    const qsizetype length = content.size();
    qsizetype start = 0;
    while (start < length) {
        // A line ends at LF, CR LF or CR; the last line needs no line end.
        qsizetype end = start;
        while (end < length && content.at(end) != u'\n' && content.at(end) != u'\r')
            ++end;
        const QString line = text::trim(content.mid(start, end - start));
        start = end + 1;
        if (end < length && content.at(end) == u'\r' && start < length && content.at(start) == u'\n')
            ++start;

        if (line.size() >= 2 && line.front() == u'[' && line.back() == u']') {
            const QString section = text::trim(line.mid(1, line.size() - 2));
            sectionPrefix = section.isEmpty() ? QString() : text::upper(section) + u'/';
        } else if (!sectionPrefix.isEmpty()) {
            const qsizetype equals = line.indexOf(u'=');
            if (equals >= 1 && equals < line.size() - 1)
                INI_Data->setValue(sectionPrefix + text::lower(text::trim(line.left(equals))),
                                   text::trim(line.mid(equals + 1)));
        }
        yieldToOthers();
    }
}

void classINI_FILE::Save() const
{
    if (m_file.isNull())
        return;

    QList<WrittenEntry> entries;
    entries.reserve(INI_Data->count());
    for (const QString& key : INI_Data->keys()) {
        const qsizetype slash = key.indexOf(u'/');
        if (slash >= 0) // a key without "/" has no section and is not written
            entries.append({key, text::upper(text::trim(key.left(slash))), text::lower(text::trim(key.mid(slash + 1)))});
        yieldToOthers();
    }
    // Sorted by key, letter case ignored, which keeps each section together with its parameters in
    // order. [GLOBAL] goes first: Samba gives a share the share-level defaults of [global] as they
    // stand when the share's header is read, so a [GLOBAL] written after a share would not reach it.
    std::sort(entries.begin(), entries.end(), [](const WrittenEntry& a, const WrittenEntry& b) {
        return a.key.compare(b.key, Qt::CaseInsensitive) < 0;
    });
    std::stable_partition(entries.begin(), entries.end(),
                          [](const WrittenEntry& e) { return e.header == kGlobalSection; });

    QString out;
    QString previousHeader;
    bool headerWritten = false;
    for (const WrittenEntry& e : entries) {
        const QString value = INI_Data->text(e.key);
        const QString reason = unwritableReason(e.key, e.header, e.name, value);
        if (!reason.isEmpty())
            throw UnwritableEntryError(e.key, reason);
        if (!headerWritten || e.header != previousHeader) {
            out += QStringLiteral("\n[") + e.header + QStringLiteral("]\n");
            previousHeader = e.header;
            headerWritten = true;
        }
        if (value != QLatin1String("\\")) // a lone backslash would join the next line to this one
            out += e.name + u'=' + value + u'\n';
        yieldToOthers();
    }

    // Written beside the file and put in its place only when complete, so a failure never leaves a
    // half-written file.
    QSaveFile file(m_file.path());
    if (!file.open(QIODevice::WriteOnly))
        throw FileError(QStringLiteral("Cannot create the file"), m_file.path());
    const QByteArray bytes = out.toUtf8();
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw FileError(QStringLiteral("Cannot write the file"), m_file.path());
}

} // namespace stores
