/*
 * Starts one privileged command line on the shell its owner lends and turns the outcome into the
 * answer that owner expects. The same failed start can therefore come back as true or false,
 * depending on who asked.
 */
#include "service/run_authenticated.h"

#include "service/command_line_splitter.h"

namespace service {

bool runAuthenticated(RunAuthenticatedOwner owner, AuthorizationShell& shell, const QString& commandLine,
                      const std::function<void()>& switchPollerOn, const QByteArray& standardInput)
{
    if (commandLine.isEmpty()) {
        switch (owner) {
        case RunAuthenticatedOwner::MainWindow: return shell.IsLive();
        case RunAuthenticatedOwner::Installer: return false;
        case RunAuthenticatedOwner::Uninstaller: return true;
        }
    }

    const SplitCommand split = splitCommandLine(commandLine);
    // Comes after the empty-line return, so a line that starts nothing leaves the timer alone. An
    // empty function is skipped.
    if (switchPollerOn)
        switchPollerOn();
    const bool started = shell.AuthorizeAndExecute(split.program, split.arguments);
    if (started && !standardInput.isEmpty())
        shell.Write(standardInput);

    switch (owner) {
    case RunAuthenticatedOwner::MainWindow: return shell.IsLive();
    case RunAuthenticatedOwner::Installer: return started;
    case RunAuthenticatedOwner::Uninstaller:
        shell.ReadAll();
        return true;
    }
    return started;
}

} // namespace service
