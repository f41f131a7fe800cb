#pragma once
// Share names: the name a folder gives a new share, the safe form of a typed name, and the free name
// that keeps every share's section unique. smb.conf reads a section name up to its "]" and on one line,
// and "[global]" is the server's own section, so a name typed or made from a folder never holds "[",
// "]", "/" or a line break, never has blanks at its ends, and is never "global". A loaded share keeps
// the name Samba read ("a/b", " music"): smb.conf holds it as it stands.

#include <QString>
#include <QStringList>

#include <functional>

namespace sambaconfig {

// The longest share name made from a folder's name.
inline constexpr int kFolderShareNameLength = 12;

// "Photographs 2012 archive" -> "PHOTOGRAPHS2": upper case, without blanks and without the characters
// a path or a section header cannot hold, cut to 12 characters. May be empty.
QString shareNameFromFolderName(const QString& folderName);

// A typed share name made safe: the characters a section name cannot hold removed, blanks at the ends
// trimmed. May be empty (the caller then changes nothing).
QString safeShareName(const QString& typedName);

// The name an Update gives the share named current: current itself while the field still holds it,
// otherwise the typed name made safe.
QString updatedShareName(const QString& typedName, const QString& current);

// Whether the name may not be used as a share's section at all: Samba reads it as [global]
// (stores::sectionName: "global" or "globals", any letter case, blanks not counted).
bool isReservedShareName(const QString& name);

// The first of name, name_1, name_2 ... that is not reserved and for which taken() answers false.
QString freeShareName(const QString& name, const std::function<bool(const QString&)>& taken);

} // namespace sambaconfig
