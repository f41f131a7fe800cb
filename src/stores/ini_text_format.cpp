// The text form of the INI model: reading any INI-style text (testparm's outputs, rewritten user
// records) and writing the program's own form of smb.conf.

#include "stores/ini_file.h"

#include "platform/text.h"
#include "stores/copied_sections.h"
#include "stores/section_key.h"
#include "stores/yield_point.h"
#include "stores/store_errors.h"

#include <QFile>
#include <QHash>
#include <QSaveFile>

#include <algorithm>
#include <optional>
#include <unordered_set>
#include <vector>

namespace stores {

using namespace platform;

namespace {

const QString kGlobalSection = QStringLiteral("GLOBAL");

// Whether Samba would read a carriage return, vertical tab or form feed of the text otherwise than it
// stands: at an end, or beside another blank, where folding drops it or its neighbour. (Blanks and
// tabs are written as they stand, as they always were: what testparm prints holds no such run.)
bool blankReadOtherwise(QStringView s)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c != u'\r' && c != u'\v' && c != u'\f')
            continue;
        if (i == 0 || i == s.size() - 1 || isSambaBlank(s[i - 1]) || isSambaBlank(s[i + 1]))
            return true;
    }
    return false;
}

// The header line of a section being written: its name in the model's form of a section name, and
// what the checks below need to know of it, found once for all the keys of the section.
struct Header {
    explicit Header(QString name) : text(std::move(name))
    {
        lineBreak = text.contains(u'\n');
        blankChanged = blankReadOtherwise(text);
        closingBracket = text.contains(u']');
    }
    QString text;
    bool lineBreak;
    bool blankChanged;
    bool closingBracket;
};

// Why the entry cannot be written as the one line it stands for, or an empty text when it can.
// Samba reads a header up to its first "]", takes any line that begins with "[" for a header and a
// line that ends in "\" together with the next one, and every line feed starts a line of its own (a
// carriage return alone does not: it stays in its value, as Samba reads it). A "/" in a section name
// is written as it stands: the key's parameter is what follows its last "/".
QString unwritableReason(const Header& header, QStringView name, const QString& value)
{
    if (header.lineBreak || name.contains(u'\n') || value.contains(u'\n'))
        return QStringLiteral("it holds a line break");
    if (header.blankChanged || blankReadOtherwise(name) || blankReadOtherwise(value))
        return QStringLiteral("it holds a carriage return, vertical tab or form feed at its end or beside a blank, "
                              "which Samba would not read back as it stands");
    if (header.closingBracket)
        return QStringLiteral("the section name holds \"]\"");
    if (name.startsWith(u'[') || name.contains(u'='))
        return QStringLiteral("the parameter name would be read as a section header or another parameter");
    if (value.endsWith(u'\\') && value != QLatin1String("\\"))
        return QStringLiteral("the value ends with \"\\\", which would join the next line to it");
    return {};
}

// The keys of one section, as Save writes them: the keys whose sections (before the last "/") are
// the same section name (sectionName: ASCII letters' case does not count, other letters' does, as
// the model's keys compare), under one header (the name of the first of them). Sections go [GLOBAL]
// first, then by their folded names with "/" appended (names that fold alike by their own text), and
// the keys of a section by their folded parameter parts: sorting a thousand sections and twenty keys in each costs far less
// than sorting twenty thousand keys.
struct KeyToWrite {
    int index;              // in the model
    QStringView parameter;  // the key after its section, in the model's own text
    bool ascii;             // whether the parameter part is ASCII
    bool copy;              // whether it is a "copy" line, which goes first
};

struct SectionToWrite {
    QString folded; // the section name folded, with "/"
    Header header;
    bool global;
    std::vector<KeyToWrite> keys;
    bool copies = false; // whether it has a "copy" line
};

bool sectionBefore(const SectionToWrite& a, const SectionToWrite& b)
{
    // [GLOBAL] goes first: Samba gives a share the share-level defaults of [global] as they stand
    // when the share's header is read, so a [GLOBAL] written after a share would not reach it.
    if (a.global != b.global)
        return a.global;
    if (a.folded != b.folded)
        return a.folded < b.folded;
    return a.header.text < b.header.text;
}

// The order of the sections' parts as written: each source before its copies (copyReadingOrder).
std::vector<SectionPart> writingOrder(const std::vector<SectionToWrite>& sections, const QList<platform::Dictionary::Entry>& model)
{
    std::vector<SectionPart> order;
    if (std::none_of(sections.cbegin(), sections.cend(), [](const SectionToWrite& s) { return s.copies; })) {
        order.reserve(sections.size());
        for (qsizetype i = 0; i < qsizetype(sections.size()); ++i)
            order.push_back({i, CopyPart::Whole});
        return order;
    }
    QList<QString> names;
    QList<QString> copyValues;
    for (const SectionToWrite& s : sections) {
        names.append(s.header.text);
        QString value;
        for (const KeyToWrite& k : s.keys) {
            if (k.copy && !s.global)
                value = model.at(k.index).value.toString();
        }
        copyValues.append(value);
    }
    return copyReadingOrder(names, copyValues);
}

// Whether a's parameter part comes before b's with letter case folded. ASCII texts are folded
// character by character as they are compared, without making folded copies.
bool parameterBefore(const KeyToWrite& a, const KeyToWrite& b)
{
    // Samba copies the source's values where the "copy" line stands, parametric options over the
    // section's own: first, every line after it is the section's.
    if (a.copy != b.copy)
        return a.copy;
    if (a.ascii && b.ascii)
        return std::lexicographical_compare(a.parameter.begin(), a.parameter.end(), b.parameter.begin(), b.parameter.end(),
                                            [](QChar x, QChar y) { return text::asciiLower(x.unicode()) < text::asciiLower(y.unicode()); });
    return text::caseFolded(a.parameter.toString()) < text::caseFolded(b.parameter.toString());
}

// Appends ASCII text to out, each character passed through convert.
template <typename Convert>
void appendAscii(QByteArray& out, QStringView text, Convert convert)
{
    const qsizetype at = out.size();
    out.resize(at + text.size());
    std::transform(text.begin(), text.end(), out.begin() + at, [&](QChar c) { return char(convert(c.unicode())); });
}

// The text appended to out in UTF-8, as it is or with its letters lowered; a byte that was read
// where it was no UTF-8 goes back as that byte (text::appendBytes). False when the text holds a
// character that has no bytes. Every piece of the written text is followed by an ASCII character,
// so converting it piece by piece gives the same bytes as converting it whole.
bool appendUtf8(QByteArray& out, QStringView text)
{
    if (!text::isAscii(text))
        return text::appendBytes(out, text);
    appendAscii(out, text, [](char16_t c) { return c; });
    return true;
}

bool appendUtf8Lower(QByteArray& out, QStringView text)
{
    if (!text::isAscii(text))
        return text::appendBytes(out, text::lower(text.toString()));
    appendAscii(out, text, [](char16_t c) { return text::asciiLower(c); });
    return true;
}

// Short texts met again share the first one's memory: most values of a large configuration are a few
// words that every share repeats ("Yes", "nobody", "0644"), and a text of their size costs more in
// its allocation than in its characters.
class RepeatedTexts {
public:
    QString text(QStringView text)
    {
        if (text.size() > kLongest)
            return text.toString();
        const auto known = m_texts.find(text);
        if (known != m_texts.end())
            return *known;
        QString made = text.toString();
        if (m_texts.size() < kMostKept)
            m_texts.insert(made);
        return made;
    }

private:
    static constexpr qsizetype kLongest = 32;
    static constexpr size_t kMostKept = 4096;
    struct Hash {
        using is_transparent = void;
        size_t operator()(QStringView text) const noexcept { return qHash(text); }
    };
    struct Equal {
        using is_transparent = void;
        bool operator()(QStringView a, QStringView b) const noexcept { return a == b; }
    };
    std::unordered_set<QString, Hash, Equal> m_texts;
};

// The key of a parameter read under a section: the section's prefix ("GLOBAL/") and the name with its
// letters lowered, made in one piece.
QString parameterKey(const QString& sectionPrefix, QStringView name)
{
    if (name.contains(u'/'))
        return sectionPrefix + text::lower(parameterKeyPart(name));
    if (!text::isAscii(name))
        return sectionPrefix + text::lower(name.toString());
    QString key(sectionPrefix.size() + name.size(), Qt::Uninitialized);
    const auto nameStart = std::copy(sectionPrefix.begin(), sectionPrefix.end(), key.begin());
    std::transform(name.begin(), name.end(), nameStart, [](QChar c) { return QChar(text::asciiLower(c.unicode())); });
    return key;
}

} // namespace

void classINI_FILE::Load()
{
    INI_Data = newDictionary(KeyCase::AsciiOnly);
    Clear();
    if (m_file.isNull() || !m_file.exists())
        return;
    QFile file(m_file.path());
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("Cannot open the file for reading"), m_file.path());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw FileError(QStringLiteral("Cannot read the file"), m_file.path());
    readText(text::fromBytes(bytes));
}

std::shared_ptr<classINI_FILE> classINI_FILE::ofText(const QString& filePath, QStringView text, QStringView completion)
{
    std::shared_ptr<classINI_FILE> model(new classINI_FILE(FolderItem(filePath), Unread {}));
    model->readText(text, completion);
    return model;
}

void classINI_FILE::readText(QStringView all, QStringView completion)
{
    // The current section as the first part of its keys ("GLOBAL/"); empty while there is none.
    QString sectionPrefix;
    RepeatedTexts values;
    const qsizetype length = all.size();
    INI_Data->reserve(all.count(u'\n') + 1); // at most a parameter a line
    qsizetype start = 0;
    while (start < length) {
        // A line ends at LF (or CR LF), as Samba reads it: a carriage return alone stays in its value.
        // The last line needs no line end.
        qsizetype end = start;
        while (end < length && all[end] != u'\n')
            ++end;
        QStringView line = all.mid(start, end - start);
        QString completed; // the line with the completion after it
        if (!completion.isEmpty() && end < length && all[end] == u'\n' && line.endsWith(u" = ")) {
            completed = line.toString().append(completion);
            line = completed;
        }
        // Trimmed of Samba's blanks only: a no-break space ending a value is part of it for Samba.
        line = trimmedSambaBlanks(line);
        start = end + 1;

        if (line.size() >= 2 && line.front() == u'[' && line.back() == u']') {
            const QStringView section = line.mid(1, line.size() - 2);
            sectionPrefix = section.isEmpty() ? QString() : sectionName(section) + u'/';
        } else if (!sectionPrefix.isEmpty()) {
            const qsizetype equals = line.indexOf(u'=');
            const QStringView name = trimmedSambaBlanks(line.left(std::max<qsizetype>(equals, 0)));
            if (equals >= 1 && equals < line.size() - 1)
                INI_Data->setValue(parameterKey(sectionPrefix, name), values.text(trimmedSambaBlanks(line.mid(equals + 1))));
        }
        yieldPoint();
    }
}

void classINI_FILE::Save() const
{
    if (m_file.isNull())
        return;
    const QByteArray out = savedText();
    // Written beside the file and put in its place only when complete, so a failure never leaves a
    // half-written file.
    QSaveFile file(m_file.path());
    if (!file.open(QIODevice::WriteOnly))
        throw FileError(QStringLiteral("Cannot create the file"), m_file.path());
    if (file.write(out) != out.size() || !file.commit())
        throw FileError(QStringLiteral("Cannot write the file"), m_file.path());
}

QByteArray classINI_FILE::savedText() const
{
    // Gathered by sections: a key without "/" has no section and is not written.
    const DictionaryRef data = INI_Data; // kept alive should another thread replace the model meanwhile
    const QList<platform::Dictionary::Entry>& model = data->entries();
    std::vector<SectionToWrite> sections;
    QHash<QString, qsizetype> sectionAt; // section name -> its place in sections
    std::optional<QStringView> previousSectionPart;
    qsizetype section = -1;
    qsizetype textSize = 0; // of the written text in UTF-8, when it is ASCII: headers aside
    for (int i = 0; i < model.size(); ++i) {
        const QString& key = model.at(i).key;
        const qsizetype slash = sectionEnd(key);
        if (slash >= 0) {
            const QStringView sectionPart = sectionOfKey(key);
            const QStringView parameter = parameterOfKey(key);
            textSize += key.size() - slash + model.at(i).value.toString().size() + 1;
            // The keys of a section mostly follow one another, spelt alike.
            if (sectionPart != previousSectionPart) {
                QString name = sectionName(sectionPart);
                auto at = sectionAt.constFind(name);
                if (at == sectionAt.cend()) {
                    const bool global = name == kGlobalSection;
                    at = sectionAt.insert(name, qsizetype(sections.size()));
                    QString folded = text::caseFolded(name);
                    folded += u'/';
                    sections.push_back({folded, Header(std::move(name)), global, {}});
                }
                section = *at;
                previousSectionPart = sectionPart;
            }
            const bool copy = isCopyParameter(parameter);
            sections[section].keys.push_back({i, parameter, text::isAscii(parameter), copy});
            sections[section].copies = sections[section].copies || copy;
        }
        yieldPoint();
    }
    std::sort(sections.begin(), sections.end(), sectionBefore);
    for (SectionToWrite& s : sections)
        std::sort(s.keys.begin(), s.keys.end(), parameterBefore);

    QByteArray out;
    out.reserve(textSize + qsizetype(sections.size()) * 16);
    for (const SectionPart& part : writingOrder(sections, model)) {
        const SectionToWrite& s = sections[std::size_t(part.section)];
        bool headerWritten = false;
        for (const KeyToWrite& k : s.keys) {
            const QString& key = model.at(k.index).key;
            const QString value = model.at(k.index).value.toString();
            // Lowering the letters of the name changes none of the characters that the checks look
            // for, so they look at the name as it stands.
            const QStringView name = trimmedSambaBlanks(k.parameter);
            const QString reason = unwritableReason(s.header, name, value);
            if (!reason.isEmpty())
                throw UnwritableEntryError(key, reason);
            bool encoded = true;
            if (!headerWritten) {
                out += "\n[";
                encoded = appendUtf8(out, s.header.text);
                out += "]\n";
                headerWritten = true;
            }
            // A loop's first section is opened without its copy line, even where that is all it has.
            const bool written = !(k.copy && part.part == CopyPart::WithoutCopy);
            if (written && value != QLatin1String("\\")) { // a lone backslash would join the next line to this one
                encoded = (name.contains(QChar(kSlashInParameter)) ? appendUtf8Lower(out, parameterName(name))
                                                                   : appendUtf8Lower(out, name))
                    && encoded;
                out += '=';
                encoded = appendUtf8(out, value) && encoded;
                out += '\n';
            }
            if (!encoded)
                throw UnwritableEntryError(key, QStringLiteral("it holds a character that has no bytes to write"));
            yieldPoint();
        }
    }
    return out;
}

} // namespace stores
