#pragma once
// The server's NetBIOS name as the NetBIOS name field keeps it: ASCII letters, digits and "-", in
// capitals, at most 15 characters. One rule for what is typed, pasted, set from the host name or from
// the server list's "netbios name" row, so a host name such as "file-server-01" shows as
// "FILE-SERVER-01" and can still be edited.

#include <QString>

namespace sambaconfig {

inline constexpr int kNetbiosNameLength = 15;

// The text as a NetBIOS name: characters outside the rule left out, the rest in capitals, cut at 15.
QString netbiosName(const QString& text);

// Whether a typed key (the key's text) is refused: a printable character outside the rule. Control
// keys (cursor keys, Tab, Backspace, Delete) are not refused.
bool netbiosKeyRefused(const QString& key);

} // namespace sambaconfig
