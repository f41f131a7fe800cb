#pragma once
// The tool's command words and what each runs. Every word runs programs with fixed argument vectors;
// where a pipeline is needed, a fixed script text gets the arguments as positional parameters. No
// argument is ever parsed by a shell. What rm, cp and the launchctl words may touch is argument_policy.h's.

#include "child_process.h"
#include "folder_walk.h"

#include <string>
#include <vector>

namespace tool {

enum class RunMode {
    Asynchronous, // output relayed piece by piece while the command runs
    Synchronous,  // output relayed once the command has ended; a failure gives the "ERROR -" line
    Interactive,  // the test console
    PackageRemoval, // pkgDelete: the tool walks the receipt's list itself (package_removal.h)
    Copy,         // cp: the tool replaces the target itself (file_copy.h)
    Removal,      // rm: the tool removes the files itself (file_removal.h)
    Refused,      // nothing runs: a missing or unacceptable argument
};

struct CommandPlan {
    RunMode mode = RunMode::Refused;
    std::vector<ChildCommand> commands;
    // The command as a readable line, for the "ERROR -" line and the log; it never holds a password.
    std::string display;
    // Set for the words that read a password line from the tool's standard input.
    bool needsPassword = false;
    // Set for "install", which logs its command line once more before it runs.
    bool logsCommandLine = false;
    // The word's own arguments, for the words the tool carries out itself (cp, and rm's files).
    std::vector<std::string> arguments;
    // A folder the command reaches its files through (install's volume, handed to the installer).
    Descriptor held;
    // Why nothing runs, for a refused plan.
    std::string refusal;
};

// args[0] is the tool's own path, args[1] the command word, args[2...] its arguments.
CommandPlan planCommand(const std::vector<std::string>& args);

// Gives the password to the commands of a plan that read it (twice, as smbpasswd asks for it twice).
void supplyPassword(CommandPlan& plan, const std::string& password);

// The argument list as the log shows it: joined with blanks, a password argument masked.
std::string argumentsForLog(const std::vector<std::string>& args);

// The shell text that counts a user's groups.
extern const char* const kGroupCountScript;
extern const char* const kUnknownSambaUserScript;

} // namespace tool
