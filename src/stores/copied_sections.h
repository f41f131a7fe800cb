#pragma once
// Sections that copy another ("copy = SOURCE"): which section Samba copies, and the order smb.conf
// must hold them in. Samba copies a section only once it has read it, and refuses the whole
// configuration otherwise ("Unable to copy service - source not found"). The INI model's writer and
// the save's texts all take their copies' sources and order from here.

#include <QList>
#include <QMultiHash>
#include <QString>
#include <QStringView>

#include <vector>

namespace stores {

// Whether a parameter name is "copy" as Samba compares names (letter case and blanks not counted).
bool isCopyParameter(QStringView name);

// The section a "copy" line's value makes Samba copy, among sections (their sectionName forms, by
// mergedName): the one Samba finds by that name (sectionSambaFinds), blanks at the value's ends not
// counted; empty when Samba finds none.
QString copiedSection(QStringView copyValue, const QMultiHash<QString, QString>& sectionsByMergedName);

// How a section is written in its place of the order below.
enum class CopyPart : char {
    Whole,
    WithoutCopy, // all but its copy line: a loop's first section, read before the rest of the loop
    CopyAgain,   // the section opened again: its copy line, then all it sets once more
};

struct SectionPart {
    qsizetype section;
    CopyPart part;
};

// The order in which smb.conf holds sections so that Samba reads each source before its copies:
// `names` are the sections' names as written, `copyValues` their copy lines' values (null where a
// section has none). A section copied by another goes before it (a chain too); the others keep their
// order. Samba also reads a loop of copies, through a section opened again ("[a] path = /srv/a",
// "[b] copy = a", "[a] copy = b": [b] copies [a] as first read, then [a] copies [b]): the loop's
// first section is written without its copy line, then the loop, then that section again with it.
// A section copying itself is written whole, as it stands.
std::vector<SectionPart> copyReadingOrder(const QList<QString>& names, const QList<QString>& copyValues);

} // namespace stores
