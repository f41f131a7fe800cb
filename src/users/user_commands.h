#pragma once
// The privileged tool's command lines that the user window sends, and how it reads their output.

#include <QByteArray>
#include <QString>

namespace users {

// More groups than this draw the warning before an addition (which goes on).
inline constexpr int kGroupLimit = 15;

// Each line begins with the tool's shell path (blanks escaped).
QString listUsersCommand(const QString& toolShellPath);
QString checkGroupsCommand(const QString& toolShellPath, const QString& userName);
// The password is not part of the line: it goes to the tool's standard input (passwordInput).
QString addUserCommand(const QString& toolShellPath, const QString& userName);
QString delUserCommand(const QString& toolShellPath, const QString& userName);

// The password as the tool reads it: one line in UTF-8.
QByteArray passwordInput(const QString& password);

// The number that checkGroups prints, leading blanks skipped; 0 when the output holds none.
int groupCount(const QString& output);

// smbpasswd's words, anywhere in the output, letter case ignored: "Added user" and "Enabled user"
// for an addition, "Deleted user" for a deletion.
bool additionSucceeded(const QString& output);
bool deletionSucceeded(const QString& output);

} // namespace users
