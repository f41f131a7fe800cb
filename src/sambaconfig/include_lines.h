#pragma once
// smb.conf's "include" lines, as the save keeps them. Samba reads an included file where its include
// line stands: what the section sets after that line overrides the file, and a file that opens a
// section of its own takes every later line of the section with it. testparm, through which the
// program reads smb.conf, loses all of that: it prints an include as one more parameter of its
// section, in its own order of parameters, with Samba's variables already replaced ("%m" is empty
// when testparm reads "/etc/samba/%m.conf") and the included text merged in. So the include lines
// are taken from smb.conf's own text (read, never written, by the program), and put back into the
// text the save writes at the same place among their section's parameters, as they were written.

#include "platform/dictionary.h"

#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QMultiHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

namespace sambaconfig {

// A parameter name as Samba compares names: letter case and Samba's blanks do not count ("Read Only"
// and "readonly" are the same parameter; a no-break space counts). A key's parameter part gives the
// name's identity too.
QString parameterIdentity(QStringView name);

// The include lines of one section and where its parameters stand among them.
struct SectionIncludes {
    QStringList values;           // each include line's value as written, in the file's order
    QHash<QString, int> placeOf;  // parameter identity -> how many include lines precede its last setting
                                  // (an edit of a value an included file sets: see included_value_places.h)
};

// Section name, trimmed and upper-cased as the INI model holds it, to its include lines. Parameters
// before the first section header are [global]'s.
using IncludeLines = QHash<QString, SectionIncludes>;

// Whether the text holds a parameter's identity (parameterIdentity, ASCII) anywhere, letter case and
// blanks ignored: one that does not sets it nowhere, and need not be read line by line for it.
bool mentionsParameter(QByteArrayView text, QStringView identity);

// Whether the text holds "include" anywhere (mentionsParameter): one that does not has no include lines.
bool mentionsInclude(QByteArrayView text);

// The section testparm printed that each section header of smb.conf's own text stands for. Samba
// takes two spellings of a name for one section ("[é]", then "[É]" reopening it), and testparm prints
// them as one: what the own text sets under either is keyed by the section printed, as the save's
// model holds it (stores::sectionSambaFinds).
class PrintedSections {
public:
    // None known: each header stands for its own form (stores::sectionName).
    PrintedSections() = default;
    // The sections of a model of testparm's output.
    explicit PrintedSections(const platform::Dictionary& printed);
    // The section key of a header's name.
    QString sectionOf(QStringView header) const;

private:
    QMultiHash<QString, QString> m_byMergedName;
};

// Calls visit for each parameter line of smb.conf's text as Samba reads it (comments, blank lines, "\"
// line joins and blanks as ownConfigurationOf reads them), with the section the line stands in:
// `section` before the text's first header, as in a file included there; `header` is handed each
// section header's name as written and sets the section of the lines after it. The visit may change
// the section (an included file that opens one takes the rest of the section with it). The section
// the text ends in.
using ParameterVisit = std::function<void(QString& section, QStringView name, QStringView value)>;
using HeaderVisit = std::function<void(QString& section, QStringView header)>;
QString forEachLineOf(QStringView text, QString section, const HeaderVisit& header, const ParameterVisit& visit);

// What smb.conf's own text says, as the save needs it (comments, blank lines, "\" line joins and
// blanks as Samba reads them): its include lines (sections without any left out), and the parameters
// each section sets, include among them. Parameters are keyed by identity, a synonym (inverse ones
// too) by its parameter's: synonyms maps the one identity to the other (ParameterNames::synonymOf).
// Sections are keyed by the section printed that each header stands for (`printed`, kept in `sections`),
// every section the text opens among them, one that sets nothing too.
struct OwnConfiguration {
    IncludeLines includes;
    QHash<QString, QSet<QString>> parameters; // section key -> parameter identities
    PrintedSections sections;
};
OwnConfiguration ownConfigurationOf(QStringView configText, const QHash<QString, QString>& synonyms = {},
                                    const PrintedSections& printed = {});

// The include lines of a configuration text.
IncludeLines includeLinesOf(QStringView configText);

// The configuration text without its include lines (each with the lines a "\\" joins to it), every
// other line as it stands: what Samba reads of smb.conf itself. A "copy" line whose source the text
// does not open before it goes too: only an included file defines that source, and Samba would not
// read the text with the line.
QString withoutIncludeLines(QStringView configText);

// The "SECTION/include" entries of the model the save built: each is testparm's echo of its section's
// last include line, which the save writes as smb.conf's own lines instead (includeLinesToSave).
struct ShownIncludes {
    QHash<QString, QString> bySection; // section key -> the entry's value
    QStringList keys;                  // the entries' keys in the model
    QSet<QString> sectionsSaved;       // the section keys of every section the model holds
};
ShownIncludes includeEntriesOf(const platform::Dictionary& model);

// The include lines the save writes, worked out from smb.conf's own include lines and the model's
// include entries: a section's lines are kept as written as long as its entry still holds what the
// loaded configuration held; an edited value takes the last line's place (or, in a section without
// include lines, comes after the section's parameters), an emptied one removes it. A section no
// longer saved (the share was deleted or renamed) takes its include lines with it.
IncludeLines includeLinesToSave(const IncludeLines& own, const ShownIncludes& shown,
                                const platform::Dictionary* loadedEffective);

// testparm's normal form with each value of `values` ("SECTION/parameter" keys, as the INI model
// holds them) in its section: in place of the section's line of that parameter, else at the section's
// end. A section the normal form does not hold is left out.
QString withValuesKept(QStringView normalForm, const platform::Dictionary& values);

// testparm's normal form of smb.conf's own text without the "available = No" that Samba implies for a
// share it forces off reading that text alone (sambaMakesUnavailable, asked of `reading`, a model of
// the normal form): an included file may define the share and give it a path, and Samba then serves
// it. A share for which `values` (as withValuesKept's) holds "available" keeps the line.
QString withoutImpliedUnavailability(QStringView normalForm, const platform::Dictionary& reading,
                                     const platform::Dictionary& values);

// The normal form with each "copy" entry of copies ("SECTION/copy" keys) as the first line of its
// section: Samba copies the source's values first, and every line after it overrides them. A section
// the normal form does not hold (the copy line was all it set) is added at the end.
QString withCopyLinesFirst(QStringView normalForm, const QList<platform::Dictionary::Entry>& copies);

// A configuration text with its sections in the order Samba reads their copies in
// (stores::copyReadingOrder). testparm's normal form prints sections in the order they were first
// read, each with its copy line, so a loop read through a section opened again comes out in an order
// Samba refuses. A text whose order is already right is returned as it is.
QString inCopyReadingOrder(QStringView normalForm);

// The configuration text with the include parameters of each section named in includes replaced by
// that section's include lines, each where it was: a parameter comes after as many include lines as
// its place says (none for one without a place). Other sections, and the
// order of the parameters between two include lines, are left as they are.
QString withIncludesPlaced(QStringView text, const IncludeLines& includes);

} // namespace sambaconfig
