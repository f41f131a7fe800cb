#pragma once
// The command run of the user window: it has no privileged shell of its own and runs each command
// on the main window's (RunAuthenticated, myShell, shellResults, continueShell), waiting until the
// command has ended.

#include <QByteArray>
#include <QString>

class MainConfig;

namespace users {

// Logs the command line, starts it with administrator rights (standardInput written to the command's
// input, for a password) and waits, yielding, until it has ended; returns its output. The borrowed
// members are cleared first, so an earlier command's output or end mark cannot end this wait. When
// the command cannot be started (the password request cancelled or refused) the output is empty.
QString runUserCommand(MainConfig& mainWindow, const QString& commandLine, const QByteArray& standardInput = {});

} // namespace users
