#pragma once
// Values compared as Samba reads them. Before a save replaces smb.conf, what the old text sets and
// what the new text sets are compared value by value: a value Samba reads alike in both is no change,
// whatever its spelling; any other difference is one. The rules are Samba 4.17's own, for each
// parameter type of the catalogue (testparm --show-all-parameters).

#include <QString>
#include <QStringList>
#include <QStringView>

namespace sambaconfig {

// The form in which Samba holds a value of a parameter of this descriptor (the catalogue's text after
// "="): two values that Samba reads alike have the same form, two it reads apart have different forms.
// The value is taken as Samba's line reader leaves it, trimmed at both ends. A value Samba refuses for
// the type (it then keeps the value it had) has a form equal to no value it accepts. For an
// enumeration Samba knows, the form is the name testparm prints for the value: the first name of the
// value's group of aliases. Parametric options and unknown parameters (no descriptor) compare as
// written.
QString sambaValueForm(QStringView descriptor, QStringView value);

// The items Samba's list parser makes of a list value (P_LIST and P_CMDLIST alike): separated by
// blanks, tabs, ',', ';' and line ends; a double quote anywhere turns the separators off until the
// next one and is itself dropped, so "a b" is one item and "" an empty one; runs of separators make
// no empty items.
QStringList sambaListItems(QStringView value);

// Whether Samba computes this parameter's default from the machine it runs on (the parameter named in
// any letter case, with any blanks): such a value left to its default reads otherwise on another
// machine, so it never compares equal to the default.
bool hasMachineDefault(QStringView parameterName);

// Those parameters, by name as the catalogue spells them.
const QStringList& machineDefaultParameters();

} // namespace sambaconfig
