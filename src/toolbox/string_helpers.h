#pragma once
// Wildcard matching, the text of a Boolean, splitting a text into words with one quote character,
// and the MacPorts notice of the uninstaller.

#include <QString>
#include <QStringList>

namespace StringHelpers {

// True when the text matches the pattern, letter case ignored. "*" stands for any run of characters
// (none included); every other character stands for itself; there is no "?" and no escape. After the
// first part, each part is looked for from where the previous one ended, and the last part must end
// the text unless the pattern ends with "*" -- only its first occurrence is tested. A pattern with no
// parts ("", "*", "**") matches every text.
bool Matches(const QString& text, const QString& pattern);

// "true" or "false".
QString Str(bool value);

// The words of the text, separated by blanks, tabs, carriage returns and line feeds. The first
// character of quote (none when empty) opens a quoted word that runs to its closer ("}" for "{",
// ")" for "(", ">" for "<", "]" for "[", else the quote itself) or to the end of the text; a quoted
// word keeps its blanks and loses its quotes; an empty quoted word gives nothing.
QStringList Words(const QString& text, const QString& quote);

// Localized constant "StringHelpers.MacPortsInstalledText".
QString MacPortsInstalledText(const QString& language = {});

} // namespace StringHelpers
