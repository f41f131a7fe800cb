// installer stand-in: installs every component of a package (see package.h) into the host root.
//   installer -lang L -verboseR -pkg PATH -target /
// Prints the verbose progress lines ("installer:PHASE:", "installer:%", "installer:STATUS:") as it
// goes and a final result line; writes one receipt per installed component and runs its postinstall
// script, if it has one; exits 1 on failure.
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <string>
#include <system_error>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/host_root.h"
#include "common/receipts.h"
#include "package.h"

namespace fs = std::filesystem;

namespace {

// Flushes after each line, because stdout into a pipe is fully buffered and a program following
// the progress would otherwise see it only at the end.
void say(const std::string& line)
{
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// The doubled percent sign prints one literal "%": a value of 5 becomes "installer:%5.000000".
void percent(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "installer:%%%.6f", value);
    say(text);
}

// Formats the current time in UTC, as the trailing Z states; the text takes 20 characters and fits
// the buffer.
std::string nowIso()
{
    char text[32];
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// Prints the closing failure lines and returns the exit status, so main can end with "return
// fail(...)". Nothing is rolled back: entries already put in place stay there.
int fail(const std::string& reason)
{
    say("installer:PHASE:The installation failed.");
    say("installer: The install failed. (" + reason + ")");
    return 1;
}

// Puts one payload entry in place; an error text when it cannot.
std::string installEntry(const fs::path& source, const fs::path& target)
{
    std::error_code ec;
    // Both sides are examined without following links, so a link in the payload is installed as a
    // link and a link at the target is seen as one.
    const fs::file_status sourceStatus = fs::symlink_status(source, ec);
    const fs::file_status targetStatus = fs::symlink_status(target, ec);
    const bool targetExists = fs::exists(targetStatus);

    if (fs::is_directory(sourceStatus)) {
        // This check does follow links: a target that is a link to a folder is accepted and later
        // entries go through it. An existing folder keeps its own permissions.
        if (fs::is_directory(target, ec))
            return {};
        if (targetExists)
            return "cannot make folder " + target.string() + ": a file is in the way";
        if (!fs::create_directory(target, ec) || ec)
            return "cannot make folder " + target.string() + ": " + ec.message();
        fs::permissions(target, sourceStatus.permissions(), ec);
        return {};
    }
    // A folder in the way is refused rather than removed, since removal would take along files
    // that are not part of this package.
    if (fs::is_directory(targetStatus))
        return "cannot replace folder " + target.string() + " by a file";
    // An old link has to go first, because copy_file would write through it into the file it
    // points to. When a link is to be installed, any old file has to go too, as create_symlink
    // fails on a name already in use.
    if (targetExists && (fs::is_symlink(targetStatus) || fs::is_symlink(sourceStatus)))
        fs::remove(target, ec);
    if (fs::is_symlink(sourceStatus)) {
        // The link's text is copied unchanged, so relative links stay relative and one may point
        // to something not yet installed.
        const fs::path link = fs::read_symlink(source, ec);
        if (ec)
            return "cannot read link " + source.string() + ": " + ec.message();
        fs::create_symlink(link, target, ec);
        return ec ? "cannot make link " + target.string() + ": " + ec.message() : std::string();
    }
    fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec);
    if (ec)
        return "cannot write " + target.string() + ": " + ec.message();
    // Sets the mode explicitly, so a file that was overwritten also ends up with the payload's
    // permissions.
    fs::permissions(target, sourceStatus.permissions(), ec);
    return {};
}

// Runs a component's postinstall script with the shell; an error text when it cannot run or fails.
std::string runPostinstall(const standins::PackageComponent& component, const fs::path& base)
{
    const std::string script = component.postinstall.string();
    const std::string package = component.folder.string();
    const std::string destination = base.string();
    // The script sees the package folder as $1 and the destination as both $2 and $3. As the shell
    // is named here, the script needs no execute permission and its "#!" line has no effect.
    const char* const arguments[] = {"/bin/sh", script.c_str(), package.c_str(), destination.c_str(),
                                     destination.c_str(), nullptr};
    // The child writes to the same stdout, so lines still buffered here must go out first to keep
    // the order.
    std::fflush(stdout);
    pid_t child = 0;
    // posix_spawn returns its error instead of setting errno. The cast only satisfies its
    // signature; the argument strings are not modified.
    if (posix_spawn(&child, "/bin/sh", nullptr, nullptr, const_cast<char* const*>(arguments), environ) != 0)
        return "cannot run the postinstall script of " + component.identifier;
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return "lost the postinstall script of " + component.identifier;
    }
    // A script killed by a signal counts as failed, like one with a nonzero exit status.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "the postinstall script of " + component.identifier + " failed";
    return {};
}

}  // namespace

int main(int argc, char** argv)
{
    std::string packagePath;
    std::string target;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that needs a value but stands last fails this test and ends up in the unknown
        // option branch.
        if ((arg == "-pkg" || arg == "-package") && i + 1 < argc)
            packagePath = argv[++i];
        else if (arg == "-target" && i + 1 < argc)
            target = argv[++i];
        else if (arg == "-lang" && i + 1 < argc)
            ++i;  // the stand-in speaks only English
        else if (arg == "-verboseR" || arg == "-verbose" || arg == "-dumplog")
            continue;
        else {
            std::fprintf(stderr, "installer: unknown option '%s'\n"
                         "usage: installer -pkg PATH -target / [-lang L] [-verboseR]\n", arg.c_str());
            return 2;
        }
    }
    // Status 2 marks a wrong call, status 1 an installation that failed.
    if (packagePath.empty() || target.empty()) {
        std::fprintf(stderr, "usage: installer -pkg PATH -target / [-lang L] [-verboseR]\n");
        return 2;
    }

    const fs::path root = standins::hostRoot("/usr/sbin/installer");
    // Files go to this path below the host root, while messages and receipts keep the target as
    // the caller wrote it.
    const fs::path base = standins::underRoot(root, target);
    std::string error;
    // All components are read and checked here, so a broken one stops the run before any file is
    // written.
    auto package = standins::readPackage(packagePath, error);
    if (!package) {
        say("installer: Error - " + error);
        return 1;
    }
    std::error_code ec;
    if (!fs::is_directory(base, ec))
        return fail("the target " + target + " is no volume");

    say("installer: Package name is " + package->title);
    say("installer: Installing at base path " + target);
    say("installer:PHASE:Preparing for installation\u2026");
    percent(0);
    say("installer:PHASE:Preparing the disk\u2026");
    say("installer:PHASE:Preparing " + package->title + "\u2026");
    say("installer:PHASE:Waiting for other installations to complete\u2026");
    say("installer:PHASE:Configuring the installation\u2026");
    say("installer:STATUS:");
    percent(5);

    // Every payload is listed before the first copy, since the percentages need the overall total.
    // Each list has the same index as its component.
    std::size_t total = 0;
    std::vector<std::vector<fs::path>> entriesOf;
    for (const auto& component : package->components) {
        entriesOf.push_back(standins::payloadEntries(component.payload));
        total += entriesOf.back().size();
    }

    say("installer:PHASE:Writing files\u2026");
    std::size_t done = 0;
    double lastShown = 5;
    for (std::size_t c = 0; c < package->components.size(); ++c) {
        const auto& component = package->components[c];
        say("installer:STATUS:Installing " + component.title + "\u2026");
        standins::Receipt receipt;
        receipt.identifier = component.identifier;
        receipt.version = component.version;
        receipt.packageFileName = component.folder.filename().string();
        receipt.installPrefix = target;
        receipt.installDate = nowIso();
        // Parents come before their children in the list, so a folder is in place by the time its
        // files are copied.
        for (const fs::path& entry : entriesOf[c]) {
            const std::string problem = installEntry(component.payload / entry, base / entry);
            if (!problem.empty())
                return fail(problem);
            receipt.files.push_back(entry.generic_string());
            ++done;
            // Copying covers the range from 5 to 95. With 4 entries the values are 27.5, 50, 72.5
            // and 95. The total cannot be zero here, because the loop runs only when there are
            // entries.
            const double progress = 5 + 90.0 * static_cast<double>(done) / static_cast<double>(total);
            // Limits the output to steps of at least 10 points. With 20 entries each adds 4.5, so
            // the first line appears after the third, at 18.5; the last entry is reported
            // regardless.
            if (progress - lastShown >= 10 || done == total) {
                percent(progress);
                lastShown = progress;
            }
        }
        // The receipt first: the files stay known to the uninstaller whatever the script does.
        if (!standins::writeReceipt(root, receipt))
            return fail("cannot write the receipt of " + component.identifier);
        // Runs before the next component is started, so a failing script keeps the remaining
        // components from being installed.
        if (!component.postinstall.empty()) {
            if (const std::string problem = runPostinstall(component, base); !problem.empty())
                return fail(problem);
        }
    }

    say("installer:PHASE:Registering updated components\u2026");
    // Fixed values above the 95 that copying can reach, so the display does not run backwards.
    percent(97.75);
    say("installer:PHASE:Validating packages\u2026");
    percent(100);
    say("installer:PHASE:The software was successfully installed.");
    say("installer: The install was successful.");
    return 0;
}
