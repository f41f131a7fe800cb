#pragma once
// What testparm's normal form hides of smb.conf, taken back from smb.conf's own text
// (samba_text_reading.h), so that the window shows what Samba acts on and a save writes it:
// - a value the normal form prints otherwise than Samba reads it, or leaves out as equal to what the
//   section inherits while Samba reads it otherwise: a list item in quotes that holds ",", ";" or a
//   blank (printed without them, so split into more items), a value that differs from [global]'s or
//   from the default only in letter case or a variable ("%s" and "%S");
// - a [global] value equal to a default this machine computes ("netbios name" set to the host's
//   name), which the normal form leaves out, so that smb.conf stops saying it;
// - sections Samba makes itself (the home shares "auto services" loads, shares from the registry,
//   printers from the printcap), which the normal form prints as if smb.conf held them: they are not
//   smb.conf's to list or to write.

#include "platform/dictionary.h"
#include "sambaconfig/samba_text_reading.h"

namespace sambaconfig {

// A reading's models (the effective one, and the full one where there is one) put right by what
// smb.conf's text says: each value the text sets and the effective model shows otherwise (or, where
// it shows none, the section inherits otherwise) is the text's, by settingForm; each section the text
// does not open goes.
void takeWhatTheNormalFormHides(platform::Dictionary& effective, platform::Dictionary* full,
                                const SambaTextReading& text, const ParameterNames& names);

// testparm's normal form of a text without the sections that text does not open (`opened`, section
// names as the INI model keys them; testparm prints each as the text spelt it): Samba made them
// itself (home shares "auto services" loads, shares from the registry, printers), and they are not
// smb.conf's to hold.
QString withoutSectionsSambaMakes(QStringView normalForm, const QSet<QString>& opened);

// What a value of the save's model is weighed against in testparm's normal form of it: what Samba
// reads there (the section's own line, else what it inherits, else Samba's default), or the section's
// own line alone (where smb.conf includes files, which may give the section another value).
enum class HiddenFrom { WhatItReads, ItsOwnLines };

// The values of `written` ("SECTION/name" keys, as the INI model holds them) that the normal form
// reads otherwise (HiddenFrom), by settingForm: what the normal form hid or changed, to be put back
// (withValuesKept). Null when there are none. distinct as SambaTextReading's.
platform::DictionaryRef valuesTheNormalFormHides(QStringView normalForm, const platform::Dictionary& written,
                                                 const ParameterNames& names, const DefaultValues* defaults,
                                                 const QSet<QString>& distinct, HiddenFrom from);

} // namespace sambaconfig
