#pragma once
// RunAuthenticated: the one routine through which the main window, the installer sheet and the
// uninstaller sheet start a privileged command line. It splits the line (splitCommandLine), switches
// the owner's poll timer on, starts the program on the owner's AuthorizationShell, hands it the given
// standard input, and returns what the owner's rule says:
//
//   owner        | empty line (nothing starts) | started          | not started
//   MainWindow   | shell.IsLive()              | shell.IsLive()   | shell.IsLive()
//   Installer    | false                       | true             | false
//   Uninstaller  | true                        | true             | true
//
// The uninstaller's copy also drops the output the shell holds, right after the start. Nothing is
// shown or logged; the reason of a failed start is in shell.ErrorNumber() (0: cancelled).

#include "service/authorization_shell.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace service {

enum class RunAuthenticatedOwner { MainWindow, Installer, Uninstaller };

// switchPollerOn: sets the owner's poll timer repeating and running (called before the start, whatever
// its outcome; not called for an empty line). standardInput: written to the started program's
// standard input, for instance the password line of the tool's "addUser" and "userPass".
bool runAuthenticated(RunAuthenticatedOwner owner, AuthorizationShell& shell, const QString& commandLine,
                      const std::function<void()>& switchPollerOn, const QByteArray& standardInput = {});

} // namespace service
