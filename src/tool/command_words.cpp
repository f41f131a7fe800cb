#include "command_words.h"

#include "argument_policy.h"
#include "host_root.h"
#include "installer_package.h"
#include "name_check.h"
#include "platform/shown_text.h"
#include "uninstaller/package_receipts.h"

namespace tool {

// $1 host root (may be empty), $2 user name. Prints the number of the user's groups.
const char* const kGroupCountScript = R"SH("$1/usr/bin/id" -Gn -- "$2" | "$1/usr/bin/wc" -w)SH";

// $1 host root (may be empty), $2 user name. Fails when Samba knows the user already, so that an
// addition never replaces an existing Samba password.
const char* const kUnknownSambaUserScript =
    R"SH(if "$1/opt/local/bin/pdbedit" -u "$2" >/dev/null 2>&1; then echo "$2 has a Samba account already"; exit 1; fi)SH";

namespace {

std::string joined(const std::vector<std::string>& words)
{
    std::string line;
    for (size_t i = 0; i < words.size(); ++i) {
        if (i)
            line += ' ';
        line += words[i];
    }
    return line;
}

bool takesPassword(const std::vector<std::string>& args)
{
    return args.size() > 1 && (sameWord(args[1], "addUser") || sameWord(args[1], "userPass"));
}

CommandPlan refused(const std::string& why)
{
    CommandPlan plan;
    plan.mode = RunMode::Refused;
    plan.refusal = why;
    return plan;
}

// A program with the given arguments after it.
ChildCommand program(const std::string& systemPath, std::vector<std::string> arguments = {})
{
    ChildCommand command;
    command.argv.push_back(hostPath(systemPath));
    command.argv.insert(command.argv.end(), arguments.begin(), arguments.end());
    return command;
}

// A fixed script run by the host's shell, with the host root and the given values as $1, $2, ...
ChildCommand script(const char* text, const char* name, std::vector<std::string> values)
{
    ChildCommand command;
    command.argv = {hostPath("/bin/sh"), "-c", text, name, hostRoot()};
    command.argv.insert(command.argv.end(), values.begin(), values.end());
    return command;
}

CommandPlan single(RunMode mode, ChildCommand command)
{
    CommandPlan plan;
    plan.mode = mode;
    plan.display = joined(command.argv);
    plan.commands.push_back(std::move(command));
    return plan;
}

std::vector<std::string> argumentsFrom(const std::vector<std::string>& args, size_t first)
{
    return first < args.size() ? std::vector<std::string>(args.begin() + long(first), args.end())
                               : std::vector<std::string>{};
}

// Checks the user name of a user word; the refusal text when it is missing or unacceptable.
std::string userWordProblem(const std::vector<std::string>& args)
{
    if (args.size() < 3)
        return args[1] + " needs a user name";
    // Every user word acts on one account: "delUser john doe" must not delete john.
    if (args.size() > 3 && !takesPassword(args))
        return args[1] + " takes exactly one user name";
    if (const std::string problem = userNameProblem(args[2]); !problem.empty())
        return args[1] + " refuses the user name " + platform::shownText(args[2]) + ": " + problem;
    return {};
}

// One of the nine packages of the Samba installation, as the uninstaller names it.
bool isPackageReceipt(const std::string& identifier)
{
    for (const char* receipt : uninstaller::kPackageReceipts) {
        if (identifier == receipt)
            return true;
    }
    return false;
}

} // namespace

std::string argumentsForLog(const std::vector<std::string>& args)
{
    if (!takesPassword(args) || args.size() <= 3)
        return joined(args);
    std::vector<std::string> masked(args.begin(), args.begin() + 3);
    masked.push_back("********");
    return joined(masked);
}

void supplyPassword(CommandPlan& plan, const std::string& password)
{
    for (ChildCommand& command : plan.commands) {
        if (command.withInput)
            command.input = password + '\n' + password + '\n';
    }
}

CommandPlan planCommand(const std::vector<std::string>& args)
{
    if (args.size() < 2)
        return refused("no command word");
    const std::string& word = args[1];

    if (sameWord(word, "install")) {
        if (args.size() < 3 || args[2].empty())
            return refused("install needs the path of an installer package");
        if (args.size() > 3)
            return refused("install takes one installer package");
        InstallerPackage package = openInstallerPackage(args[2]);
        if (!package.refusal.empty())
            return refused(package.refusal);
        CommandPlan plan = single(RunMode::Asynchronous,
                                  program("/usr/sbin/installer",
                                          {"-lang", "en", "-verboseR", "-pkg", package.heldPath, "-target", "/"}));
        // The log names the package as Velmo named it.
        plan.display = joined({plan.commands[0].argv[0], "-lang", "en", "-verboseR", "-pkg", args[2], "-target", "/"});
        plan.held = std::move(package.volume);
        plan.logsCommandLine = true;
        return plan;
    }
    if (sameWord(word, "rm")) {
        if (const std::string problem = removalProblem(argumentsFrom(args, 2)); !problem.empty())
            return refused(problem);
        // The tool removes the files itself, through folder descriptors it has checked (file_removal.h).
        CommandPlan plan;
        plan.mode = RunMode::Removal;
        plan.arguments = argumentsFrom(args, 3);
        plan.display = "rm " + joined(argumentsFrom(args, 2));
        return plan;
    }
    if (sameWord(word, "cp")) {
        if (const std::string problem = copyProblem(argumentsFrom(args, 2)); !problem.empty())
            return refused(problem);
        // The tool copies itself, through descriptors it has checked (file_copy.h).
        CommandPlan plan;
        plan.mode = RunMode::Copy;
        plan.arguments = argumentsFrom(args, 2);
        plan.display = "cp " + joined(plan.arguments);
        return plan;
    }
    if (sameWord(word, "listusers")) {
        // pdbedit's options reach files as root (--option, -l, -s...): Velmo sends the word alone.
        if (args.size() > 2)
            return refused("listusers takes no argument");
        return single(RunMode::Synchronous, program("/opt/local/bin/pdbedit", {"-L"}));
    }
    if (sameWord(word, "checkGroups")) {
        if (const std::string problem = userWordProblem(args); !problem.empty())
            return refused(problem);
        CommandPlan plan = single(RunMode::Synchronous, script(kGroupCountScript, "checkGroups", {args[2]}));
        plan.display = "/usr/bin/id -Gn " + args[2] + " | /usr/bin/wc -w";
        return plan;
    }
    if (sameWord(word, "delUser")) {
        if (const std::string problem = userWordProblem(args); !problem.empty())
            return refused(problem);
        CommandPlan plan;
        plan.mode = RunMode::Synchronous;
        plan.commands = {program("/opt/local/bin/smbpasswd", {"-d", args[2]}),
                         program("/opt/local/bin/smbpasswd", {"-x", args[2]})};
        plan.display = joined(plan.commands[0].argv) + ';' + joined(plan.commands[1].argv);
        return plan;
    }
    if (sameWord(word, "addUser") || sameWord(word, "userPass")) {
        if (const std::string problem = userWordProblem(args); !problem.empty())
            return refused(problem);
        if (args.size() > 3)
            return refused(word + " takes the password on standard input, never as an argument");
        CommandPlan plan;
        plan.mode = RunMode::Synchronous;
        plan.needsPassword = true;
        const bool adding = sameWord(word, "addUser");
        if (adding) {
            ChildCommand unknown = script(kUnknownSambaUserScript, "addUser", {args[2]});
            unknown.guard = true;
            plan.commands.push_back(unknown);
        }
        ChildCommand setPassword = adding ? program("/opt/local/bin/smbpasswd", {"-s", "-a", args[2]})
                                          : program("/opt/local/bin/smbpasswd", {"-s", args[2]});
        setPassword.withInput = true;
        plan.commands.push_back(setPassword);
        plan.display = joined(setPassword.argv);
        if (adding) {
            plan.commands.push_back(program("/opt/local/bin/smbpasswd", {"-e", args[2]}));
            plan.display += ';' + joined(plan.commands.back().argv);
        }
        return plan;
    }
    if (sameWord(word, "pkgDelete")) {
        if (args.size() < 3)
            return refused("pkgDelete needs a receipt identifier");
        if (args.size() > 3)
            return refused("pkgDelete takes one receipt identifier");
        if (!isPackageReceipt(args[2]))
            return refused("pkgDelete refuses the receipt identifier " + platform::shownText(args[2])
                           + ": not one of the packages Velmo removes");
        CommandPlan plan;
        plan.mode = RunMode::PackageRemoval;
        plan.commands = {program("/usr/sbin/pkgutil", {"--files", args[2]}),
                         program("/usr/sbin/pkgutil", {"--forget", args[2]})};
        plan.display = "package removal of " + args[2];
        return plan;
    }
    if (sameWord(word, "-i")) {
        if (args.size() > 2)
            return refused("-i takes no argument");
        CommandPlan plan;
        plan.mode = RunMode::Interactive;
        return plan;
    }
    // Any other word is a launchctl subcommand, handed over spelled as it came.
    if (const std::string problem = launchctlProblem(word, argumentsFrom(args, 2)); !problem.empty())
        return refused(problem);
    return single(RunMode::Synchronous, program("/bin/launchctl", argumentsFrom(args, 1)));
}

} // namespace tool
