#pragma once
// The NetBIOS name field's rule for what the user brings in: ASCII letters, digits and "-", in capitals,
// up to 15 characters. It works as an input mask: it rules the characters an edit (typing, pasting, an
// edit of the server list's "netbios name" row) brings in, never those already there, so a name loaded
// from smb.conf ("FILE_SRV", or one longer than 15) shows and stays as Samba holds it until the user
// changes those characters.

#include <QString>

namespace sambaconfig {

inline constexpr int kNetbiosNameLength = 15;

// The text as a NetBIOS name: characters outside the rule left out, the rest in capitals, cut at 15.
QString netbiosName(const QString& text);

// The name shown for a server whose configuration names none: the host's name in capitals, cut at 15.
// Samba takes the whole host name there, and testparm warns that it is too long; a name on the wire
// holds 15 characters. The host's other characters are kept, as Samba keeps them.
QString hostNetbiosName(const QString& hostName);

// The field's text after an edit that turned before into after, and the cursor: the characters the
// edit brought in follow netbiosName, as many as fit in 15 characters with the kept ones; the characters
// kept from before stay as they were (a letter retyped in another case is kept, not brought in).
// cursor is the edit's cursor in after (behind what the edit brought in; at the end for a whole new
// text) and becomes the one in the result.
QString netbiosNameEdit(const QString& before, const QString& after, int& cursor);

// Whether a typed key (the key's text) is refused: a printable character outside the rule. Control
// keys (cursor keys, Tab, Backspace, Delete) are not refused.
bool netbiosKeyRefused(const QString& key);

} // namespace sambaconfig
