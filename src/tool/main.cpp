// Velmo_wrapper: the privileged tool. Velmo starts it with administrator rights, one run for each
// privileged command; it makes itself root, runs the program or fixed script of its command word with
// the arguments as separate words, relays the output to its standard output and the system log, and
// exits with the command's status.

#include "calling_user.h"
#include "command_words.h"
#include "file_copy.h"
#include "file_removal.h"
#include "interactive_mode.h"
#include "output_relay.h"
#include "package_removal.h"
#include "password_input.h"
#include "tool_log.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace {

// A privileged program must not let a closed standard descriptor be taken by a file it opens later.
void ensureStandardDescriptors()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) < 0)
            ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    }
}

// Nothing runs: the reason goes to the caller and to the log.
int refuse(const std::string& why)
{
    tool::logLine("WRAPPER-REFUSED: " + why);
    tool::writeAll(STDOUT_FILENO, "ERROR - " + why + '\n');
    return 2;
}

int run(const std::vector<std::string>& args)
{
    using namespace tool;

    const std::string logged = argumentsForLog(args);
    logLine("WRAPPER: " + logged);

    if (::setuid(0) == -1) {
        writeAll(STDOUT_FILENO, "ERROR-setuid failed.\n");
        return 1;
    }
    logLine("WRAPPER-EXEC: " + logged);

    CommandPlan plan = planCommand(args);
    if (plan.mode == RunMode::Refused)
        return refuse(plan.refusal);
    if (plan.mode == RunMode::Interactive)
        return runInteractiveMode(refuse);

    if (plan.needsPassword) {
        std::string password;
        // A line cut at the read limit is refused for what it holds, at least its length.
        if (readPasswordLine(password) == PasswordRead::Missing)
            return refuse(args[1] + " needs the password as one line on standard input");
        if (const std::string problem = passwordProblem(password); !problem.empty())
            return refuse(args[1] + " refuses the password: " + problem);
        supplyPassword(plan, password);
    }
    if (plan.logsCommandLine)
        logLine("WRAPPER-EXEC:" + plan.display);

    OutputRelay relay;
    if (plan.mode == RunMode::Copy || plan.mode == RunMode::Removal) {
        const ToolOutcome done
            = plan.mode == RunMode::Copy ? copyIntoPlace(plan.arguments) : removeFiles(plan.arguments);
        if (!done.refusal.empty())
            return refuse(done.refusal);
        relay.add(done.output.data(), done.output.size());
        relay.finish();
        return done.status;
    }
    if (plan.mode == RunMode::PackageRemoval) {
        const int status = removePackage(plan, relay, refuse);
        relay.finish();
        return status;
    }
    if (plan.mode == RunMode::Asynchronous) {
        const int status = runInTurn(plan.commands, [&relay](const char* data, size_t size) { relay.add(data, size); });
        relay.finish();
        return status;
    }

    std::string output;
    const int status = runInTurn(plan.commands, [&output](const char* data, size_t size) { output.append(data, size); });
    if (status != 0) {
        writeAll(STDOUT_FILENO, "ERROR -" + std::to_string(status) + plan.display + '\n');
        return status;
    }
    relay.add(output.data(), output.size());
    relay.finish();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    ensureStandardDescriptors();
    tool::rememberCallingUser();
    // The tool finishes its command even when the reader of its output has gone away.
    ::signal(SIGPIPE, SIG_IGN);
    return run(std::vector<std::string>(argv, argv + argc));
}
