#pragma once
// What testparm's normal form cannot say of smb.conf, taken back from smb.conf's own text
// (samba_text_reading.h), so that the window shows what Samba acts on and a save writes it. Only
// these; every other value is testparm's:
// - a list item in quotes that holds ",", ";" or a blank (printed without its quotes, so split into
//   more items);
// - a string that differs from what the section inherits, or from the default, only in letter case or
//   blanks ("Users" beside [global]'s "users", "%s" and "%S"), which testparm takes for the same;
// - a [global] value equal to a default this machine computes ("netbios name" set to the host's
//   name), which the normal form leaves out, so that smb.conf stops saying it;
// - the log level, which testparm prints its own of (command_line_parameters.h);
// - sections Samba makes itself (the home shares "auto services" loads, shares from the registry,
//   printers from the printcap), which the normal form prints as if smb.conf held them: they are not
//   smb.conf's to list or to write.
// A put-back that is wrong shows in the save's last check (unedited_values.h) as a refusal.

#include "platform/dictionary.h"
#include "sambaconfig/samba_text_reading.h"
#include "sambaconfig/testparm_output.h"

#include <QHash>

#include <optional>

namespace sambaconfig {

// Samba's defaults by parameter identity, parametric options among them ("idmap config * : backend"),
// from its full reading of an empty configuration (testparm -sv /dev/null, "GLOBAL/name" keys).
using DefaultValues = QHash<QString, QString>;
DefaultValues defaultValuesOf(const platform::Dictionary* emptyConfigurationReading);

// Whether testparm's normal form, which prints `printed` for a parameter of a section (none: nothing
// it reads), hides what `value` says there: a list value with items in quotes, or a string that
// differs from the printed one only in letter case or blanks.
bool normalFormHides(const ParameterNames& names, const QString& identity, const QString& value,
                     const std::optional<QString>& printed);

// [global]'s strings that are not empty, by identity, as a reading of testparm's output gives them
// (a model of it, or testparm's printed text).
QHash<QString, QString> globalStringsOf(const platform::Dictionary& reading, const ParameterNames& names);
QHash<QString, QString> globalStringsOf(const SambaReading& reading, const ParameterNames& names);

// Whether testparm leaves a share's string out as the value it inherits (`inherited`, not empty) though
// Samba reads it otherwise: it compares strings with letter case ignored.
bool hiddenBeside(QStringView inherited, QStringView value);

// Whether the normal form may hide a share's setting at all: a list value with quotes, or a string
// that differs but for letter case from [global]'s (`globalStrings`: [global]'s strings that are not
// empty, by identity, as testparm prints them).
bool mayBeHiddenInShares(const ParameterNames& names, const QHash<QString, QString>& globalStrings,
                         const QString& identity, QStringView value);

// A reading's models (the effective one, and the full one where there is one) put right by what
// smb.conf's text says: each value of the text that the normal form hides (normalFormHides, and a
// [global] value set to a machine's default) is the text's; each section the text does not open goes.
// printed: the sections of the models (sectionNamesOf), as the INI model keys them.
void takeWhatTheNormalFormHides(platform::Dictionary& effective, platform::Dictionary* full,
                                const SambaTextReading& text, const ParameterNames& names,
                                const QSet<QString>& printed);

// testparm's normal form of a text without the sections that text does not open (`opened`, section
// names as the INI model keys them; testparm prints each as the text spelt it): Samba made them
// itself (home shares "auto services" loads, shares from the registry, printers), and they are not
// smb.conf's to hold.
QString withoutSectionsSambaMakes(QStringView normalForm, const QSet<QString>& opened);

// What a value of the save's model is weighed against in testparm's normal form of it: what Samba
// reads there (the section's own line, else what it inherits, else Samba's default), or the section's
// own line alone (where smb.conf includes files, which may give the section another value).
enum class HiddenFrom { WhatItReads, ItsOwnLines };

// The values of `written` ("SECTION/name" keys, as the INI model holds them) that the normal form hid
// (normalFormHides; a [global] value set to a machine's default or the log level, printed by no
// line; with ItsOwnLines, and in a share that copies another, any value without a line of its own), to
// be put back (withValuesKept). Null when there are none.
platform::DictionaryRef valuesTheNormalFormHides(const QString& normalForm, const platform::Dictionary& written,
                                                 const ParameterNames& names, const DefaultValues* defaults,
                                                 HiddenFrom from);

} // namespace sambaconfig
