// The text form of the INI model: reading any INI-style text (testparm's outputs, rewritten user
// records) and writing the program's own form of smb.conf.

#include "stores/ini_file.h"

#include "platform/text.h"
#include "stores/yield_point.h"
#include "stores/store_errors.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <vector>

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
    const QStringView all(content);
    const qsizetype length = all.size();
    INI_Data->reserve(all.count(u'\n') + 1); // at most a parameter a line
    qsizetype start = 0;
    while (start < length) {
        // A line ends at LF, CR LF or CR; the last line needs no line end.
        qsizetype end = start;
        while (end < length && all[end] != u'\n' && all[end] != u'\r')
            ++end;
        const QStringView line = all.mid(start, end - start).trimmed();
        start = end + 1;
        if (end < length && all[end] == u'\r' && start < length && all[start] == u'\n')
            ++start;

        if (line.size() >= 2 && line.front() == u'[' && line.back() == u']') {
            const QStringView section = line.mid(1, line.size() - 2).trimmed();
            sectionPrefix = section.isEmpty() ? QString() : section.toString().toUpper() + u'/';
        } else if (!sectionPrefix.isEmpty()) {
            const qsizetype equals = line.indexOf(u'=');
            if (equals >= 1 && equals < line.size() - 1) {
                const QStringView name = line.left(equals).trimmed();
                QString key;
                key.reserve(sectionPrefix.size() + name.size());
                key += sectionPrefix;
                text::appendLower(key, name);
                INI_Data->setValue(key, line.mid(equals + 1).trimmed().toString());
            }
        }
        yieldPoint();
    }
}

void classINI_FILE::Save() const
{
    if (m_file.isNull())
        return;

    // Each key with a section, by its position in the model and its letter-case-folded form for the
    // sort. A key without "/" has no section and is not written.
    struct SortedKey {
        QString folded;
        int index;
        bool global;
    };
    const QList<platform::Dictionary::Entry>& model = INI_Data->entries();
    std::vector<SortedKey> order;
    order.reserve(model.size());
    for (int i = 0; i < model.size(); ++i) {
        const QString& key = model.at(i).key;
        const qsizetype slash = key.indexOf(u'/');
        if (slash >= 0)
            order.push_back({key.toCaseFolded(), i, QStringView(key).left(slash).trimmed().compare(kGlobalSection, Qt::CaseInsensitive) == 0});
        yieldPoint();
    }
    // Sorted by key, letter case ignored, which keeps each section together with its parameters in
    // order. [GLOBAL] goes first: Samba gives a share the share-level defaults of [global] as they
    // stand when the share's header is read, so a [GLOBAL] written after a share would not reach it.
    std::sort(order.begin(), order.end(), [](const SortedKey& a, const SortedKey& b) {
        if (a.global != b.global)
            return a.global;
        return a.folded < b.folded;
    });

    QString out;
    QString previousHeader;
    bool headerWritten = false;
    for (const SortedKey& k : order) {
        const QString& key = model.at(k.index).key;
        const QString value = model.at(k.index).value.toString();
        const qsizetype slash = key.indexOf(u'/');
        const QString header = key.left(slash).trimmed().toUpper();
        const QString name = key.mid(slash + 1).trimmed().toLower();
        const QString reason = unwritableReason(key, header, name, value);
        if (!reason.isEmpty())
            throw UnwritableEntryError(key, reason);
        if (!headerWritten || header != previousHeader) {
            out += QStringLiteral("\n[") + header + QStringLiteral("]\n");
            previousHeader = header;
            headerWritten = true;
        }
        if (value != QLatin1String("\\")) // a lone backslash would join the next line to this one
            out += name + u'=' + value + u'\n';
        yieldPoint();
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
