/*
 * Builds the command lines for managing Samba users and judges from the tool's output whether they
 * worked; nothing is run here.
 */
#include "users/user_commands.h"

#include "platform/text.h"

namespace users {

QString listUsersCommand(const QString& toolShellPath)
{
    return toolShellPath + QStringLiteral(" listusers");
}

QString checkGroupsCommand(const QString& toolShellPath, const QString& userName)
{
    return toolShellPath + QStringLiteral(" checkGroups ") + userName;
}

QString addUserCommand(const QString& toolShellPath, const QString& userName)
{
    return toolShellPath + QStringLiteral(" addUser ") + userName;
}

QString delUserCommand(const QString& toolShellPath, const QString& userName)
{
    return toolShellPath + QStringLiteral(" delUser ") + userName;
}

// The password goes to the command's input, not onto its command line, which is logged. The
// newline ends the line the command reads.
QByteArray passwordInput(const QString& password)
{
    return password.toUtf8() + '\n';
}

int groupCount(const QString& output)
{
    return platform::text::valInt(output);
}

// Both messages must appear: output with "Added user" but no "Enabled user" counts as a failure.
bool additionSucceeded(const QString& output)
{
    return platform::text::contains(output, QStringLiteral("Added user"))
        && platform::text::contains(output, QStringLiteral("Enabled user"));
}

bool deletionSucceeded(const QString& output)
{
    return platform::text::contains(output, QStringLiteral("Deleted user"));
}

} // namespace users
