#pragma once
// Samba's parameter catalogue (testparm --show-all-parameters) as the two parameter lists read it.
//
// Each entry of the loaded catalogue maps "BLOCK/parameter name" to a descriptor: the type word, for an
// enumeration its values joined by "|", then the flag words, all separated by ",". Samba 3 marks every
// parameter's scope with FLAG_SHARE, FLAG_GLOBAL and FLAG_PRINT; Samba 4 prints no scope flags and
// sorts the parameters into a "[local]" (share) and a "[global]" (server) block instead. When the
// catalogue carries no scope flag at all, the block decides.
//
// A share parameter set in [global] is the default of every share; Samba 3 marks those that make sense
// there with FLAG_GLOBAL as well, Samba 4 accepts every share parameter there. So the server list
// offers, besides the server parameters, the share parameters flagged FLAG_GLOBAL (Samba 3), every
// share parameter (Samba 4), and in either form every share parameter that the configuration's
// [global] sets.

#include "platform/dictionary.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace sambaconfig {

enum class ParameterList { Share, Server };

// How the value of a parameter-list row is edited.
enum class CellKind {
    Plain,        // shown, not editable in the list
    CheckBox,     // the value is the box's state, "yes" or "no"
    EditableText, // typed text
    Popup,        // one of a list of choices
};

struct CatalogueEntry {
    QString name;       // the parameter name as the catalogue model holds it (lower case)
    QString descriptor; // the text after "=" in the catalogue
};

// The descriptor's first ","-separated field ("P_BOOL", "P_ENUM", ...), trimmed.
QString typeWord(const QString& descriptor);
// An enumeration's allowed values: the descriptor's second field split at "|"; empty for other types.
QStringList enumerationValues(const QString& descriptor);
// Whether the flag word occurs anywhere in the descriptor.
bool hasFlag(const QString& descriptor, const QString& flag);

// Whether any entry of the catalogue carries FLAG_SHARE or FLAG_GLOBAL (the Samba 3 form).
bool hasScopeFlags(const platform::Dictionary& catalogue);

// The entries the list offers, in the catalogue's order; a later entry of the same name replaces an
// earlier one in place. Hidden, deprecated and synonym entries, and Samba's internal marks (names
// beginning with "-"), are in neither list. setInGlobal holds the case-folded names of the parameters
// that the configuration's [global] sets: the server list offers those share parameters too. Samba 4's
// server list holds both blocks in one order of names, as Samba prints each block (letter case and
// blanks ignored).
QList<CatalogueEntry> chooseEntries(const platform::Dictionary& catalogue, ParameterList list,
                                    const QSet<QString>& setInGlobal = {});

// The case-folded names of the catalogue's share parameters (FLAG_SHARE, or Samba 4's "[local]" block).
QSet<QString> shareParameterNames(const platform::Dictionary& catalogue);

// Whether Samba reads a parameter name as a parametric option ("fruit:metadata"), which no catalogue
// lists and which a share holds apart from [global]'s.
inline bool isParametricOption(QStringView parameter)
{
    return parameter.contains(u':');
}

// The cell that takes a row's value, by its type word. Enumerations are popups of their values in both
// lists; "force user" and "guest account" become popups of the local users elsewhere.
CellKind cellKindFor(const QString& descriptor);
bool isBooleanType(const QString& descriptor);

} // namespace sambaconfig
