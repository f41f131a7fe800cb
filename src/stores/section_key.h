#pragma once
// Section keys ("SECTION/parameter"), the keys of the INI model and of the share dictionaries: where
// a key's section ends, and the one form of a section name that the model's reader, its writer and
// the reading of smb.conf's own text share.

#include <QMultiHash>
#include <QString>
#include <QStringView>

namespace stores {

// Where a key's section ends: its last "/", or -1 when it has none. Samba's parameter names never
// hold a "/", its share names may ("[a/b]" is a share), so only the last one can separate them.
inline qsizetype sectionEnd(QStringView key)
{
    return key.lastIndexOf(u'/');
}

// The section of a key, before its last "/"; a null view for a key without "/" (a key that begins
// with its only "/" has an empty section that is not null).
inline QStringView sectionOfKey(QStringView key)
{
    const qsizetype end = sectionEnd(key);
    return end < 0 ? QStringView() : key.left(end);
}

// The parameter of a key, after its last "/"; empty for a key without "/".
inline QStringView parameterOfKey(QStringView key)
{
    const qsizetype end = sectionEnd(key);
    return end < 0 ? QStringView() : key.mid(end + 1);
}

// A view of a temporary text would outlive it.
QStringView sectionOfKey(QString&&) = delete;
QStringView parameterOfKey(QString&&) = delete;

// A "/" of a parameter name as a key holds it. Samba's parametric options may hold one
// ("my/module:option"), and a key's section ends at its last "/", so in a key such a name holds this
// character instead, which no name Samba reads can hold: Samba's names are C strings.
inline constexpr char16_t kSlashInParameter = u'\0';

// A parameter name as the part of a key after its section: each "/" as kSlashInParameter.
QString parameterKeyPart(QStringView name);

// A parameter name as Samba spells it, from the part of a key after its section.
QString parameterName(QStringView keyPart);

// Samba's blanks (C's white space, not a no-break space): Samba folds a run of them into its first
// one, and drops one at either end of a parameter name or value; only a line feed ends a line.
bool isSambaBlank(QChar c);
// The text without Samba's blanks at its ends (a no-break space stays).
QStringView trimmedSambaBlanks(QStringView s);

// A section name in the form the INI model keys it by, which tells sections apart as Samba does:
// each run of blanks taken as its first blank ("[my   music]" is the share "my music"), ASCII
// letters upper-cased, and "GLOBAL" for "global" and "globals" with letter case and blanks not
// counted. Blanks at the ends are kept, as Samba keeps them ("[ music]" is the share " music"), and
// other letters keep their case: Samba finds a share by its name whatever the case of its letters,
// but upper-cased by Unicode's rules "ქართ" or "µ" would become a name Samba tells from the first.
QString sectionName(QStringView name);

// The form under which Samba may take two section names for one section: the section a header
// names again, the share a "copy" names. Samba finds a section by its name lowered with its own
// case table (checked with testparm 4.17: "[é]" and "[É]" are one share, and so are "[K]" with the
// Kelvin sign and "[k]"), which this copies not: the section name's form case-folded by Unicode,
// which takes together every two names Samba does and a few it keeps apart ("µ" and "Μ"). So where
// two names must never become one (a name typed in the window), it errs on the safe side; where a
// name must find a section testparm printed, the section's own form is looked up first
// (sectionSambaFinds).
QString mergedName(QStringView name);

// The section of `sections` (section names in their sectionName form, by their mergedName) that
// Samba finds for a name: the one of the same form, else the only one it may merge with; empty when
// there is none.
QString sectionSambaFinds(QStringView name, const QMultiHash<QString, QString>& sectionsByMergedName);

// Whether Samba takes the name for [homes]: as it compares names with its fixed ones, every blank
// and the case of ASCII letters left out ("[homes ]", "[Ho mes]").
bool isHomesName(QStringView name);
// The same for [printers].
bool isPrintersName(QStringView name);

} // namespace stores
